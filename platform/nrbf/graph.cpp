/*
 * Nodes live in one vector and values point at them by index, so a graph may hold shared or
 * circular references without ownership trouble. add() hands out the index, and the typed lookups
 * turn a value back into a node, answering nullptr for anything that doesn't fit. The remaining
 * functions build and compare type descriptions and map values to their primitive types.
 */
#include "platform/nrbf/graph.h"

#include "platform/nrbf/result.h"

namespace nrbf {

std::string Error::describe() const {
  return message + " (at byte " + std::to_string(offset) + ")";
}

TypeRef TypeRef::ofPrimitive(PrimitiveType type) {
  TypeRef t;
  t.binaryType = BinaryType::Primitive;
  t.primitive = type;
  return t;
}

TypeRef TypeRef::ofPrimitiveArray(PrimitiveType type) {
  TypeRef t;
  t.binaryType = BinaryType::PrimitiveArray;
  t.primitive = type;
  return t;
}

TypeRef TypeRef::ofClass(std::string className, std::string library) {
  TypeRef t;
  t.binaryType = BinaryType::Class;
  t.className = std::move(className);
  t.library = std::move(library);
  return t;
}

TypeRef TypeRef::ofSystemClass(std::string className) {
  TypeRef t;
  t.binaryType = BinaryType::SystemClass;
  t.className = std::move(className);
  return t;
}

TypeRef TypeRef::ofKind(BinaryType kind) {
  TypeRef t;
  t.binaryType = kind;
  return t;
}

// Compares only the fields that count for the kind, so leftovers in the others don't make two
// types differ.
bool TypeRef::operator==(const TypeRef& other) const {
  if (binaryType != other.binaryType) return false;
  switch (binaryType) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray:
      return primitive == other.primitive;
    case BinaryType::SystemClass:
      // A system class has no library of its own, so that field is ignored here.
      return className == other.className;
    case BinaryType::Class:
      return className == other.className && library == other.library;
    default:
      return true;
  }
}

bool primitiveTypeOf(const Value& v, PrimitiveType& type) {
  // By alternative index, in the order Value declares them; 0 (Null) and Ref are not primitives.
  static constexpr PrimitiveType kByIndex[] = {
      PrimitiveType::Null,    PrimitiveType::Boolean, PrimitiveType::Byte,   PrimitiveType::SByte,
      PrimitiveType::Char,    PrimitiveType::Int16,   PrimitiveType::UInt16, PrimitiveType::Int32,
      PrimitiveType::UInt32,  PrimitiveType::Int64,   PrimitiveType::UInt64, PrimitiveType::Single,
      PrimitiveType::Double,  PrimitiveType::Decimal, PrimitiveType::TimeSpan, PrimitiveType::DateTime};
  // Value has 17 alternatives and the table 16 rows, with Ref last and left out. A new alternative
  // without a row fails to compile, but a changed order is not noticed.
  static_assert(std::variant_size_v<Value> == std::size(kByIndex) + 1);
  const std::size_t i = v.index();
  // An int32 has index 7 and yields Int32; Ref has index 16, the table's size, and is refused. On
  // false, type keeps its old content.
  if (i == 0 || i >= std::size(kByIndex)) return false;
  type = kByIndex[i];
  return true;
}

// Member order counts: the same members listed differently make another layout, because values are
// matched to names by position.
bool ClassLayout::sameAs(const ClassLayout& other) const {
  return name == other.name && library == other.library && memberNames == other.memberNames &&
         memberTypes == other.memberTypes;
}

const Value* ClassObject::member(std::string_view name) const {
  if (!layout) return nullptr;
  const auto& names = layout->memberNames;
  // Bounded by both lengths, so an object with fewer values than names gives nullptr for the rest.
  for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
    if (names[i] == name) return &values[i];
  }
  return nullptr;
}

// With 3 nodes present, the new one gets Ref 3. Indices stay valid as the graph grows, but
// pointers from earlier lookups may not, since the vector can move its contents.
Ref Graph::add(Node node) {
  nodes.push_back(std::move(node));
  return Ref{static_cast<std::uint32_t>(nodes.size() - 1)};
}

namespace {

template <class T>
const T* nodeAt(const Graph& g, const Value& v) {
  const Ref* r = std::get_if<Ref>(&v);
  // A reference past the end of nodes is treated like a value that is no reference at all.
  if (!r || r->node >= g.nodes.size()) return nullptr;
  // Gives nullptr when the node is of another kind.
  return std::get_if<T>(&g.nodes[r->node]);
}

}  // namespace

const ClassObject* Graph::classAt(const Value& v) const { return nodeAt<ClassObject>(*this, v); }
const ArrayObject* Graph::arrayAt(const Value& v) const { return nodeAt<ArrayObject>(*this, v); }
const StringObject* Graph::stringAt(const Value& v) const { return nodeAt<StringObject>(*this, v); }

std::string_view primitiveTypeName(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean: return "Boolean";
    case PrimitiveType::Byte: return "Byte";
    case PrimitiveType::Char: return "Char";
    case PrimitiveType::Decimal: return "Decimal";
    case PrimitiveType::Double: return "Double";
    case PrimitiveType::Int16: return "Int16";
    case PrimitiveType::Int32: return "Int32";
    case PrimitiveType::Int64: return "Int64";
    case PrimitiveType::SByte: return "SByte";
    case PrimitiveType::Single: return "Single";
    case PrimitiveType::TimeSpan: return "TimeSpan";
    case PrimitiveType::DateTime: return "DateTime";
    case PrimitiveType::UInt16: return "UInt16";
    case PrimitiveType::UInt32: return "UInt32";
    case PrimitiveType::UInt64: return "UInt64";
    case PrimitiveType::Null: return "Null";
    case PrimitiveType::String: return "String";
  }
  // Reached by a number without an enumerator, such as 4, if one is cast to the type.
  return "unknown";
}

}  // namespace nrbf
