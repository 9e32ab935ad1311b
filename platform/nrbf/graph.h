#pragma once

// The neutral object graph that the .NET binary object-graph format decodes into and encodes
// from. Nothing here names a program type: a class is its name, its library's name and its
// members in stream order, so a reader never turns a name from a file into behaviour.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace nrbf {

// Wire numbers of the records, as they appear in the stream.
enum class RecordType : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

// How a member or array element is typed in the stream.
enum class BinaryType : std::uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

enum class ArrayShape : std::uint8_t {
  Single = 0,
  Jagged = 1,
  Rectangular = 2,
  SingleOffset = 3,
  JaggedOffset = 4,
  RectangularOffset = 5,
};

// The declared type of a class member or of an array's elements.
struct TypeRef {
  BinaryType binaryType = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Int32;  // for Primitive and PrimitiveArray only
  std::string className;                           // for SystemClass and Class only
  std::string library;                             // for Class only: the library's name

  static TypeRef ofPrimitive(PrimitiveType type);
  static TypeRef ofPrimitiveArray(PrimitiveType type);
  static TypeRef ofClass(std::string className, std::string library);
  static TypeRef ofSystemClass(std::string className);
  static TypeRef ofKind(BinaryType kind);  // String, Object, ObjectArray, StringArray

  bool operator==(const TypeRef& other) const;
};

struct Null {
  bool operator==(const Null&) const = default;
};
struct Char {
  char32_t code = 0;  // one UTF-16 unit's worth: [0, 0xFFFF]
  bool operator==(const Char&) const = default;
};
// The text of a decimal ("-12.50", as the stream holds it) lives in graph.nodes[text], a
// StringObject, so that every Value stays small and trivially copyable.
struct Decimal {
  std::uint32_t text = 0;
  bool operator==(const Decimal&) const = default;
};
struct TimeSpan {
  std::int64_t ticks = 0;  // 100 ns units
  bool operator==(const TimeSpan&) const = default;
};
struct DateTime {
  std::int64_t raw = 0;  // ticks in the low 62 bits, kind in the top two
  bool operator==(const DateTime&) const = default;
};
// A reference to graph.nodes[node].
struct Ref {
  std::uint32_t node = 0;
  bool operator==(const Ref&) const = default;
};

// A member or element value: null, a primitive, or a reference to a node (class, array, string).
using Value = std::variant<Null, bool, std::uint8_t, std::int8_t, Char, std::int16_t, std::uint16_t,
                           std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, float, double,
                           Decimal, TimeSpan, DateTime, Ref>;
static_assert(std::is_trivially_copyable_v<Value>);

// The primitive type a value holds; false for Null and Ref.
bool primitiveTypeOf(const Value& value, PrimitiveType& type);

// Member names and types of a class, shared by every object of that class.
struct ClassLayout {
  std::string name;
  std::string library;  // empty for a system class (no library record)
  std::vector<std::string> memberNames;
  std::vector<TypeRef> memberTypes;  // same length as memberNames

  bool sameAs(const ClassLayout& other) const;
};

struct ClassObject {
  std::shared_ptr<const ClassLayout> layout;
  std::vector<Value> values;  // one per layout member, in layout order
  // A value-type object (a struct): written in place wherever it is used, with a negative id,
  // instead of once and then referred to.
  bool inlineValue = false;

  // The value of the first member with this name, or nullptr.
  const Value* member(std::string_view name) const;
};

struct ArrayObject {
  ArrayShape shape = ArrayShape::Single;
  std::vector<std::int32_t> lengths;      // one per dimension
  std::vector<std::int32_t> lowerBounds;  // empty unless an offset shape
  TypeRef elementType;
  std::vector<Value> elements;  // row-major
};

struct StringObject {
  std::string text;  // UTF-8 as stored
};

using Node = std::variant<ClassObject, ArrayObject, StringObject>;

struct Graph {
  std::vector<Node> nodes;
  Value root;

  Ref add(Node node);

  // The node a value refers to, if it is a reference to that kind; nullptr otherwise.
  const ClassObject* classAt(const Value& value) const;
  const ArrayObject* arrayAt(const Value& value) const;
  const StringObject* stringAt(const Value& value) const;
};

std::string_view primitiveTypeName(PrimitiveType type);

}  // namespace nrbf
