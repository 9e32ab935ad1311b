/*
 * Decodes a .NET binary serialization stream into a Graph in one forward pass, followed by a pass
 * that links references. The cursor p_ moves through the records, and each object gets a slot in
 * graph_.nodes before its contents are read. Until resolve() runs, a Ref holds the object id from
 * the stream instead of a node index, so an object may be referred to before it appears. Failures
 * travel as a Fault exception up to read(), which turns them into an Error. Class layouts also go
 * into a per-thread cache that outlives a single parse.
 */
#include "platform/nrbf/reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>

namespace nrbf {

namespace {

// Thrown inside the parser only; read() turns it into an Error.
struct Fault {
  std::string message;
  std::size_t offset;
};

constexpr int kMaxRank = 32;  // .NET's own limit on array dimensions
constexpr std::size_t kMaxLibraries = 1024;
constexpr std::size_t kMaxCachedRecordBytes = 4096;  // longer class records are not remembered
constexpr std::size_t kMaxCachedLibraries = 16;

// Fewest stream bytes one value of this type can take. readPrimitiveElements() multiplies it by
// the claimed count to reject an impossible array before reserving memory, so a figure that is too
// high would refuse valid streams.
std::size_t minimumSize(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
      return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
      return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
      return 8;
    default:
      return 1;  // Boolean, Byte, SByte, Char (UTF-8, 1 to 3 bytes), Decimal (a string)
  }
}

// True for records that define an object with an id. run() and readValue() filter with this before
// calling readObject(), whose default case treats whatever is left as a class record. A type added
// here therefore needs its own case there unless it is a class.
bool isObjectRecord(std::uint8_t b) {
  switch (static_cast<RecordType>(b)) {
    case RecordType::ClassWithId:
    case RecordType::SystemClassWithMembers:
    case RecordType::ClassWithMembers:
    case RecordType::SystemClassWithMembersAndTypes:
    case RecordType::ClassWithMembersAndTypes:
    case RecordType::BinaryObjectString:
    case RecordType::BinaryArray:
    case RecordType::ArraySinglePrimitive:
    case RecordType::ArraySingleObject:
    case RecordType::ArraySingleString:
      return true;
    default:
      return false;
  }
}

// Object id -> value. Writers number objects 1, 2, 3...: those ids index a plain vector; any
// other id (negative, or far beyond what the stream could hold) goes to a hash map.
template <class T>
class IdTable {
 public:
  explicit IdTable(std::size_t denseLimit) : denseLimit_(denseLimit) { dense_.reserve(std::min<std::size_t>(denseLimit, 32)); }

  // False if the id is already present.
  bool insert(std::int32_t id, T value) {
    // Id 0 and negative ids take the sparse path, so dense slot 0 stays unused. find() has to
    // repeat this same test, or it would look in the wrong store.
    if (id > 0 && static_cast<std::size_t>(id) < denseLimit_) {
      const auto i = static_cast<std::size_t>(id);
      // Doubling keeps consecutive ids cheap: from empty, id 1 resizes to 2 slots, id 2 to 4 and
      // id 4 to 8. The cap at denseLimit_ still leaves room for i, which was tested against it
      // above.
      if (i >= dense_.size()) dense_.resize(std::min(std::max(i + 1, dense_.size() * 2), denseLimit_));
      if (dense_[i].present) return false;
      dense_[i] = Slot{std::move(value), true};
      return true;
    }
    return sparse_.emplace(id, std::move(value)).second;
  }

  // Null when the id is absent. The pointer goes into the table's own storage, and a later
  // insert() may move the dense slots, so use or copy the result before inserting again.
  const T* find(std::int32_t id) const {
    if (id > 0 && static_cast<std::size_t>(id) < denseLimit_) {
      const auto i = static_cast<std::size_t>(id);
      return i < dense_.size() && dense_[i].present ? &dense_[i].value : nullptr;
    }
    auto it = sparse_.find(id);
    return it == sparse_.end() ? nullptr : &it->second;
  }

 private:
  struct Slot {
    T value{};
    bool present = false;
  };
  // Must not change after construction: it decides which of the two stores an id belongs to.
  std::size_t denseLimit_;
  std::vector<Slot> dense_;
  std::unordered_map<std::int32_t, T> sparse_;
};

// State for decoding one stream. p_ stays between begin_ and end_, and reads check the bytes left
// before moving it. An instance serves one run(), which moves the graph out at the end.
class Parser {
 public:
  // Keeps pointers into `bytes` and a reference to `options`, so both must outlive the parser. A
  // stream of 12,800 bytes gives each id table a dense limit of 3,216.
  Parser(std::span<const std::uint8_t> bytes, const ReaderOptions& options)
      : begin_(bytes.data()),
        p_(bytes.data()),
        end_(bytes.data() + bytes.size()),
        options_(options),
        // Every object record takes at least five bytes, so no honest id is far above size / 5.
        ids_(bytes.size() / 4 + 16),
        metadata_(bytes.size() / 4 + 16) {
    // A starting guess that merely saves reallocations: 12,800 bytes reserve 104 nodes, and a huge
    // stream reserves no more than 1,024.
    graph_.nodes.reserve(std::min<std::size_t>(bytes.size() / 128 + 4, 1024));
  }

  // Checks the header, then reads top-level records until MessageEnd, and links references last,
  // when all ids are known.
  Graph run() {
    if (p_ == end_) fail("the stream is empty", 0);
    if (u8() != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
      fail("the stream does not start with a serialization header", 0);
    }
    const std::int32_t rootId = i32();
    i32();  // header id: only used by remoting messages
    const std::int32_t major = i32();
    const std::int32_t minor = i32();
    if (major != 1 || minor != 0) {
      // Offset 9 is where the major version starts: one record type byte plus two four-byte ids
      // come before it.
      fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor), 9);
    }

    for (;;) {
      if (p_ == end_) fail("the stream ends before the MessageEnd record", offset());
      // Taken before the type byte is consumed, so that errors about this record point at its
      // first byte.
      const std::size_t at = offset();
      const std::uint8_t b = u8();
      if (b == static_cast<std::uint8_t>(RecordType::MessageEnd)) break;
      if (b == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
        readLibrary();
      } else if (isObjectRecord(b)) {
        // Top-level objects are at depth 1; readValue() adds one for each object written inline
        // inside another.
        readObject(b, at, 1);
      } else if (b == static_cast<std::uint8_t>(RecordType::MethodCall) ||
                 b == static_cast<std::uint8_t>(RecordType::MethodReturn)) {
        fail("remote call records do not belong in an object graph", at);
      } else {
        fail("record type " + std::to_string(b) + " is not allowed between objects", at);
      }
    }

    resolve(rootId);
    return std::move(graph_);
  }

 private:
  [[noreturn]] void fail(std::string message, std::size_t at) { throw Fault{std::move(message), at}; }

  std::size_t offset() const { return static_cast<std::size_t>(p_ - begin_); }
  std::size_t remaining() const { return static_cast<std::size_t>(end_ - p_); }

  // Throws unless n more bytes are available. It compares sizes instead of forming p_ + n, which
  // could point beyond the buffer.
  void need(std::size_t n) {
    if (remaining() < n) fail("the stream ends in the middle of a record", offset());
  }

  template <class U>
  U loadLittleEndian() {
    // Call with an unsigned U; callers cast to the signed type afterwards, so the shifts below
    // never touch a sign bit.
    need(sizeof(U));
    U v = 0;
    if constexpr (std::endian::native == std::endian::little) {
      // Values sit at arbitrary byte positions, so p_ may be misaligned for U. memcpy copes with
      // that where a pointer cast would not.
      std::memcpy(&v, p_, sizeof(U));
    } else {
      for (std::size_t i = 0; i < sizeof(U); ++i) v |= static_cast<U>(static_cast<U>(p_[i]) << (8 * i));
    }
    p_ += sizeof(U);
    return v;
  }

  std::uint8_t u8() {
    need(1);
    return *p_++;
  }
  std::int32_t i32() { return static_cast<std::int32_t>(loadLittleEndian<std::uint32_t>()); }

  // A length prefix of seven bits per byte, low bits first, at most five bytes.
  std::size_t lengthPrefix() {
    const std::size_t at = offset();
    std::uint64_t value = 0;
    for (int i = 0; i < 5; ++i) {
      const std::uint8_t b = u8();
      // The bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300. Five groups can carry 35 bits,
      // hence the 64-bit accumulator and the range check once the last byte is seen.
      value |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) {
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
          fail("a string length is out of range", at);
        }
        return static_cast<std::size_t>(value);
      }
    }
    fail("a string length prefix is longer than five bytes", at);
  }

  std::string str() {
    const std::size_t at = offset();
    const std::size_t n = lengthPrefix();
    // Tested before the string is built, so a false length cannot trigger a large allocation.
    if (n > remaining()) {
      fail("a string of " + std::to_string(n) + " bytes runs past the end of the stream", at);
    }
    std::string s(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return s;
  }

  // One UTF-16 unit stored as UTF-8; malformed bytes read as U+FFFD, as .NET's decoder does.
  Char readChar() {
    const std::uint8_t b0 = u8();
    if (b0 < 0x80) return Char{b0};
    int extra = 0;
    char32_t code = 0;
    if ((b0 & 0xE0) == 0xC0) {
      extra = 1;
      code = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2;
      code = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
      fail("a Char holds a character outside the 16-bit range", offset() - 1);
    } else {
      return Char{0xFFFD};
    }
    for (int i = 0; i < extra; ++i) {
      // The byte that breaks the sequence is not consumed; it is left for the next read. For
      // well-formed input such as C3 A9, the loop computes (3 << 6) | 0x29 = 0xE9.
      if (p_ == end_ || (*p_ & 0xC0) != 0x80) return Char{0xFFFD};
      code = (code << 6) | (*p_++ & 0x3F);
    }
    return Char{code};
  }

  PrimitiveType primitiveType() {
    const std::size_t at = offset();
    const std::uint8_t b = u8();
    // Rejects codes for which primitive() has no value to return, at the position of the type byte
    // itself.
    if (b == 0 || b == 4 || b > static_cast<std::uint8_t>(PrimitiveType::UInt64)) {
      fail("primitive type " + std::to_string(b) + " cannot hold a value", at);
    }
    return static_cast<PrimitiveType>(b);
  }

  // Reads one untagged value; the caller already knows its type from a layout, an array header or
  // a type byte. The Decimal case appends to graph_.nodes, so references into that vector do not
  // survive a call.
  Value primitive(PrimitiveType t) {
    switch (t) {
      case PrimitiveType::Boolean:
        return u8() != 0;  // .NET reads any nonzero byte as true
      case PrimitiveType::Byte:
        return u8();
      case PrimitiveType::SByte:
        return static_cast<std::int8_t>(u8());
      case PrimitiveType::Char:
        return readChar();
      case PrimitiveType::Decimal: {
        const std::size_t at = offset();
        std::string text = str();
        // Filters characters and does not parse the number: "12.50" passes, while an empty text or
        // "NaN" fails.
        const bool looksNumeric =
            !text.empty() && text.find_first_not_of("0123456789+-.eE") == std::string::npos;
        if (!looksNumeric) fail("a Decimal holds \"" + text + "\", which is not a number", at);
        // The text gets a node of its own (no object id: nothing can refer to it).
        graph_.nodes.emplace_back(StringObject{std::move(text)});
        // Already a node index, unlike a Ref at this stage, so resolve() leaves it alone.
        return Decimal{static_cast<std::uint32_t>(graph_.nodes.size() - 1)};
      }
      case PrimitiveType::Int16:
        return static_cast<std::int16_t>(loadLittleEndian<std::uint16_t>());
      case PrimitiveType::UInt16:
        return loadLittleEndian<std::uint16_t>();
      case PrimitiveType::Int32:
        return i32();
      case PrimitiveType::UInt32:
        return loadLittleEndian<std::uint32_t>();
      case PrimitiveType::Int64:
        return static_cast<std::int64_t>(loadLittleEndian<std::uint64_t>());
      case PrimitiveType::UInt64:
        return loadLittleEndian<std::uint64_t>();
      case PrimitiveType::Single: {
        const std::uint32_t bits = loadLittleEndian<std::uint32_t>();
        float f;
        // Copies the bit pattern unchanged, so NaN payloads and negative zero are not converted by
        // arithmetic.
        std::memcpy(&f, &bits, sizeof f);
        return f;
      }
      case PrimitiveType::Double: {
        const std::uint64_t bits = loadLittleEndian<std::uint64_t>();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
      }
      case PrimitiveType::TimeSpan:
        return TimeSpan{static_cast<std::int64_t>(loadLittleEndian<std::uint64_t>())};
      case PrimitiveType::DateTime:
        return DateTime{static_cast<std::int64_t>(loadLittleEndian<std::uint64_t>())};
      // Reachable even though primitiveType() filters stream bytes: a type supplied by
      // options_.memberType arrives here without passing through that check.
      default:
        fail("primitive type " + std::to_string(static_cast<int>(t)) + " cannot hold a value",
             offset());
    }
  }

  // Looks up a library by its id in this stream, with `at` used for the error. The returned
  // reference points into libraries_, so it must not be held across readLibrary(), which can
  // reallocate the vector.
  const std::string& libraryName(std::int32_t id, std::size_t at) {
    for (const auto& [libraryId, name] : libraries_) {
      if (libraryId != id) continue;
      // Notes what the current class record depends on, for rememberLayout(). Recording stops at
      // the cap, and a full list is then treated as possibly incomplete and not cached. Array
      // headers add entries too, but readClass() clears the list before parsing a layout.
      if (usedLibraries_.size() < kMaxCachedLibraries) usedLibraries_.emplace_back(id, name);
      return name;
    }
    fail("library id " + std::to_string(id) + " is used before any library record defines it", at);
  }

  void readLibrary() {
    // The caller has consumed the type byte, so the record began one byte earlier.
    const std::size_t at = offset() - 1;
    const std::int32_t id = i32();
    std::string name = str();
    for (const auto& library : libraries_) {
      if (library.first == id) fail("library id " + std::to_string(id) + " is defined twice", at);
    }
    // A stream names a handful of libraries; more is hostile and only costs a linear search.
    if (libraries_.size() >= kMaxLibraries) fail("the stream names more than " + std::to_string(kMaxLibraries) + " libraries", at);
    libraries_.emplace_back(id, std::move(name));
  }

  BinaryType binaryType() {
    const std::size_t at = offset();
    const std::uint8_t b = u8();
    if (b > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
      fail("type kind " + std::to_string(b) + " does not exist", at);
    }
    return static_cast<BinaryType>(b);
  }

  // Reads the extra data that follows a type kind: a primitive code, a class name, or a class name
  // with a library id. The remaining kinds have none and consume no bytes.
  TypeRef typeInfo(BinaryType kind) {
    TypeRef t = TypeRef::ofKind(kind);
    switch (kind) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        t.primitive = primitiveType();
        break;
      case BinaryType::SystemClass:
        t.className = str();
        break;
      case BinaryType::Class: {
        t.className = str();
        const std::size_t at = offset();
        // Stores the library's name instead of its id, since ids have meaning only within one
        // stream and a cached layout can serve several.
        t.library = libraryName(i32(), at);
        break;
      }
      default:
        break;
    }
    return t;
  }

  // Makes room for an object's node so that its index follows record order.
  std::uint32_t reserveNode(std::int32_t id, std::size_t at) {
    const auto index = static_cast<std::uint32_t>(graph_.nodes.size());
    if (!ids_.insert(id, index)) fail("object id " + std::to_string(id) + " is defined twice", at);
    graph_.nodes.emplace_back(StringObject{});
    return index;
  }

  void claimElements(std::uint64_t count, std::size_t at) {
    // Subtracting instead of adding avoids overflow, and the first test keeps the subtraction from
    // wrapping. With a limit of 100 and 70 used, a claim of 30 fits exactly, while 40 fails
    // because 70 > 60.
    if (count > options_.maxElements || elementsUsed_ > options_.maxElements - count) {
      fail("an array claims " + std::to_string(count) + " elements; the reader allows " +
               std::to_string(options_.maxElements) + " in all",
           at);
    }
    elementsUsed_ += static_cast<std::size_t>(count);
  }

  // Reads one member or element value stored as a record. `nullRun`, when given, receives the
  // length of a run of nulls (arrays only); it stays -1 otherwise.
  Value readValue(int depth, std::int64_t* nullRun) {
    for (;;) {
      const std::size_t at = offset();
      const std::uint8_t b = u8();
      switch (static_cast<RecordType>(b)) {
        case RecordType::BinaryLibrary:
          // A library record may come just before the value that needs it. It yields no value
          // itself, so the loop goes on to the next record.
          readLibrary();
          continue;
        case RecordType::ObjectNull:
          return Null{};
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple: {
          // Class members pass no nullRun, since a run would fill several slots where one is
          // expected. A single null has its own record type above.
          if (!nullRun) fail("a run of nulls stands where a single member value belongs", at);
          const std::int64_t n = b == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256)
                                     ? std::int64_t{u8()}
                                     : std::int64_t{i32()};
          if (n < 0) fail("a run of nulls has a negative length", at);
          *nullRun = n;
          return Null{};
        }
        case RecordType::MemberReference:
          // Parks the object id in the node field until resolve(). The cast is reversible: -3
          // becomes 4294967293 here and turns back into -3 there.
          return Ref{static_cast<std::uint32_t>(i32())};
        case RecordType::MemberPrimitiveTyped:
          return primitive(primitiveType());
        case RecordType::MessageEnd:
          fail("the MessageEnd record stands inside an object", at);
        default:
          if (!isObjectRecord(b)) fail("record type " + std::to_string(b) + " cannot be a value", at);
          // Bounds recursion through readObject(), which would otherwise let nested input exhaust
          // the stack. With maxDepth 64, an object at depth 64 may still hold references and nulls
          // but no inline object.
          if (depth >= options_.maxDepth) {
            fail("objects are nested more than " + std::to_string(options_.maxDepth) + " deep", at);
          }
          return Ref{static_cast<std::uint32_t>(readObject(b, at, depth + 1))};
      }
    }
  }

  void readRecordElements(std::vector<Value>& out, std::uint64_t count, int depth) {
    // A null run can fill many slots from a few bytes, so `count` may far exceed what the stream
    // holds. Reserving no more than the bytes left ties this first allocation to real input.
    out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, remaining())));
    // Counts slots filled, not records read: a reference, a run of 3 nulls and a string complete
    // an array of 5. An array of length 0 reads no record at all.
    while (out.size() < count) {
      const std::size_t at = offset();
      std::int64_t run = -1;
      Value v = readValue(depth, &run);
      if (run < 0) {
        out.push_back(std::move(v));
        continue;
      }
      const std::uint64_t left = count - out.size();
      if (static_cast<std::uint64_t>(run) > left) {
        fail("a run of " + std::to_string(run) + " nulls overruns the " + std::to_string(left) +
                 " slots left in its array",
             at);
      }
      out.insert(out.end(), static_cast<std::size_t>(run), Value{Null{}});
    }
  }

  void readPrimitiveElements(std::vector<Value>& out, std::uint64_t count, PrimitiveType t,
                             std::size_t at) {
    // An array claiming 1,000 Double values needs 8,000 bytes and fails here when fewer remain,
    // before the reserve below.
    const std::uint64_t least = count * minimumSize(t);  // count is bounded by maxElements
    if (least > remaining()) {
      fail("an array of " + std::to_string(count) + " " + std::string(primitiveTypeName(t)) +
               " needs at least " + std::to_string(least) + " bytes; " +
               std::to_string(remaining()) + " are left",
           at);
    }
    out.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) out.push_back(primitive(t));
  }

  // Reads the object whose type byte `b` was at offset `at`, and returns its stream id, not its
  // node index, so that readValue() can treat inline objects and references alike.
  std::int32_t readObject(std::uint8_t b, std::size_t at, int depth) {
    switch (static_cast<RecordType>(b)) {
      case RecordType::BinaryObjectString: {
        const std::int32_t id = i32();
        const std::uint32_t slot = reserveNode(id, at);
        graph_.nodes[slot] = StringObject{str()};
        return id;
      }
      case RecordType::BinaryArray:
        return readBinaryArray(at, depth);
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString:
        return readSingleArray(static_cast<RecordType>(b), at, depth);
      default:
        return readClass(static_cast<RecordType>(b), at, depth);
    }
  }

  // Reads a class description from its name up to its library id, leaving p_ at the first member
  // value. When `typed` is false the stream has no member types, and options_.memberType must
  // supply them all.
  std::shared_ptr<const ClassLayout> parseLayout(RecordType type, bool typed, std::size_t at) {
    auto fresh = std::make_shared<ClassLayout>();
    fresh->name = str();
    const std::int32_t count = i32();
    // A member name takes at least its one-byte length prefix, so a count above the bytes left
    // cannot be true. This also bounds the reserve below.
    if (count < 0 || static_cast<std::size_t>(count) > remaining()) {
      fail("class \"" + fresh->name + "\" claims " + std::to_string(count) +
               " members, more than the stream holds",
           at);
    }
    fresh->memberNames.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) fresh->memberNames.push_back(str());

    if (typed) {
      need(static_cast<std::size_t>(count));
      fresh->memberTypes.resize(static_cast<std::size_t>(count));
      // Two loops because the stream stores all the kind bytes first and the extra data
      // afterwards. For an Int32 and a String member that means two kind bytes, then the single
      // code for Int32.
      for (TypeRef& t : fresh->memberTypes) t.binaryType = binaryType();
      for (TypeRef& t : fresh->memberTypes) t = typeInfo(t.binaryType);
    }
    if (type == RecordType::ClassWithMembersAndTypes || type == RecordType::ClassWithMembers) {
      const std::size_t libAt = offset();
      fresh->library = libraryName(i32(), libAt);
    }
    if (!typed) {
      fresh->memberTypes.resize(fresh->memberNames.size());
      for (std::size_t i = 0; i < fresh->memberNames.size(); ++i) {
        if (!options_.memberType ||
            !options_.memberType(fresh->name, fresh->memberNames[i], fresh->memberTypes[i])) {
          fail("class \"" + fresh->name + "\" is stored without member types and member \"" +
                   fresh->memberNames[i] + "\" is unknown to this reader",
               at);
        }
      }
    }
    return fresh;
  }

  // A class record whose bytes (name to library id) equal one read before, in this stream or an
  // earlier one, and whose library ids name the same libraries here: its layout is reused.
  std::shared_ptr<const ClassLayout> cachedLayout(RecordType type) {
    for (const CachedLayout& c : layoutCache()) {
      if (!c.layout || c.type != type || c.bytes.size() > remaining()) continue;
      if (std::memcmp(c.bytes.data(), p_, c.bytes.size()) != 0) continue;
      // Library ids are part of the compared bytes, but another stream may give the same id to a
      // different library. Each recorded id and name pair must therefore also exist in this
      // stream.
      const bool sameLibraries = std::all_of(c.libraries.begin(), c.libraries.end(), [this](const auto& used) {
        return std::any_of(libraries_.begin(), libraries_.end(), [&](const auto& have) { return have == used; });
      });
      if (!sameLibraries) continue;
      p_ += c.bytes.size();
      return c.layout;
    }
    return nullptr;
  }

  void rememberLayout(RecordType type, const std::uint8_t* start, std::vector<std::pair<std::int32_t, std::string>> used,
                      const std::shared_ptr<const ClassLayout>& layout) {
    const auto size = static_cast<std::size_t>(p_ - start);
    // `used` stops growing at the cap, so a list of that size may be missing entries and could not
    // prove a later match.
    if (size > kMaxCachedRecordBytes || used.size() >= kMaxCachedLibraries) return;
    auto& cache = layoutCache();
    // Slots are overwritten in rotation, so the ninth layout replaces the first. Graphs still
    // using a replaced layout keep it alive through their shared pointer.
    CachedLayout& slot = cache[cacheNext() % cache.size()];
    ++cacheNext();
    slot.type = type;
    slot.bytes.assign(start, p_);
    slot.libraries = std::move(used);
    slot.layout = layout;
  }

  struct CachedLayout {
    RecordType type = RecordType::ClassWithId;
    std::vector<std::uint8_t> bytes;
    std::vector<std::pair<std::int32_t, std::string>> libraries;
    std::shared_ptr<const ClassLayout> layout;  // immutable, so graphs may share it
  };
  static std::array<CachedLayout, 8>& layoutCache() {
    // One cache per thread, so lookups and updates need no lock, and layouts carry over from one
    // read() to the next on the same thread.
    thread_local std::array<CachedLayout, 8> cache;
    return cache;
  }
  static std::size_t& cacheNext() {
    thread_local std::size_t next = 0;
    return next;
  }

  std::int32_t readClass(RecordType type, std::size_t at, int depth) {
    const std::int32_t id = i32();
    std::shared_ptr<const ClassLayout> layout;
    if (type == RecordType::ClassWithId) {
      // Must be the id of a record that carried a full description. Ids of ClassWithId objects are
      // not entered in metadata_, so they cannot serve here.
      const std::int32_t metadataId = i32();
      const auto* known = metadata_.find(metadataId);
      if (!known) {
        fail("a ClassWithId record names metadata id " + std::to_string(metadataId) +
                 ", which no earlier class record defined",
             at);
      }
      layout = *known;
    } else {
      const bool typed = type == RecordType::ClassWithMembersAndTypes ||
                         type == RecordType::SystemClassWithMembersAndTypes;
      // Starts after the object id, which differs between otherwise equal records and would spoil
      // the byte comparison.
      const std::uint8_t* start = p_;
      // Untyped records bypass the cache because their layout depends on options_.memberType,
      // which the bytes do not show.
      layout = typed ? cachedLayout(type) : nullptr;
      if (!layout) {
        usedLibraries_.clear();
        layout = parseLayout(type, typed, at);
        if (typed) rememberLayout(type, start, std::move(usedLibraries_), layout);
      }
      // Registered before the members are read, so that an inline member of the same class can
      // already name this record in a ClassWithId.
      if (!metadata_.insert(id, layout)) {
        fail("object id " + std::to_string(id) + " is defined twice", at);
      }
    }

    const std::uint32_t slot = reserveNode(id, at);
    const std::size_t n = layout->memberTypes.size();
    // Every member value takes at least one byte, so this rejects a truncated object before
    // reserving. It matters for ClassWithId, where a few bytes can call up a large layout.
    if (n > remaining()) fail("the stream ends in the middle of a record", offset());
    ClassObject object;
    object.values.reserve(n);
    for (const TypeRef& t : layout->memberTypes) {
      if (t.binaryType == BinaryType::Primitive) {
        // The save record's own types first: they are nearly every value read.
        if (t.primitive == PrimitiveType::Int32) {
          object.values.emplace_back(i32());
        } else if (t.primitive == PrimitiveType::Boolean) {
          object.values.emplace_back(u8() != 0);
        } else {
          object.values.push_back(primitive(t.primitive));
        }
      } else {
        // A null pointer for the run length makes readValue() refuse null runs here.
        object.values.push_back(readValue(depth, nullptr));
        checkStringSlot(t, object.values.back());
      }
    }
    // Moved only after the loop, which is still iterating over the layout's member types.
    object.layout = std::move(layout);
    object.inlineValue = id < 0;  // .NET numbers value-type objects below zero
    graph_.nodes[slot] = std::move(object);
    return id;
  }

  std::int32_t readSingleArray(RecordType type, std::size_t at, int depth) {
    const std::int32_t id = i32();
    const std::int32_t length = i32();
    if (length < 0) fail("an array has a negative length", at);
    ArrayObject array;
    array.lengths = {length};
    if (type == RecordType::ArraySinglePrimitive) {
      array.elementType = TypeRef::ofPrimitive(primitiveType());
    } else {
      array.elementType =
          TypeRef::ofKind(type == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object);
    }
    // The budget is charged before any element is read or any storage reserved, and it is shared
    // by all arrays in the stream.
    claimElements(static_cast<std::uint64_t>(length), at);
    const std::uint32_t slot = reserveNode(id, at);
    fillElements(array, static_cast<std::uint64_t>(length), at, depth);
    graph_.nodes[slot] = std::move(array);
    return id;
  }

  std::int32_t readBinaryArray(std::size_t at, int depth) {
    const std::int32_t id = i32();
    const std::uint8_t shapeByte = u8();
    if (shapeByte > static_cast<std::uint8_t>(ArrayShape::RectangularOffset)) {
      fail("array shape " + std::to_string(shapeByte) + " does not exist", at);
    }
    ArrayObject array;
    array.shape = static_cast<ArrayShape>(shapeByte);
    const std::int32_t rank = i32();
    const bool rectangular =
        array.shape == ArrayShape::Rectangular || array.shape == ArrayShape::RectangularOffset;
    // Shapes other than the rectangular ones must have exactly one dimension.
    if (rank < 1 || rank > kMaxRank || (!rectangular && rank != 1)) {
      fail("an array has " + std::to_string(rank) + " dimensions", at);
    }
    std::uint64_t count = 1;
    for (std::int32_t i = 0; i < rank; ++i) {
      const std::int32_t len = i32();
      if (len < 0) fail("an array has a negative length", at);
      array.lengths.push_back(len);
      count *= static_cast<std::uint64_t>(len);
      // Checked after each factor, so the product stays small for the next one: under the default
      // limit of 2^20, a length below 2^31 gives at most 51 bits. Once over the limit,
      // claimElements() always throws.
      if (count > options_.maxElements) claimElements(count, at);  // fails before overflow
    }
    const bool offsets = array.shape == ArrayShape::SingleOffset ||
                         array.shape == ArrayShape::JaggedOffset ||
                         array.shape == ArrayShape::RectangularOffset;
    if (offsets) {
      // Lower bounds follow all the lengths, one per dimension. For the other shapes the stream
      // has none and lowerBounds stays as constructed.
      for (std::int32_t i = 0; i < rank; ++i) array.lowerBounds.push_back(i32());
    }
    array.elementType = typeInfo(binaryType());
    claimElements(count, at);
    const std::uint32_t slot = reserveNode(id, at);
    fillElements(array, count, at, depth);
    graph_.nodes[slot] = std::move(array);
    return id;
  }

  // Primitive elements are packed without type bytes, while other kinds are stored as records.
  // Multidimensional arrays arrive flattened, so `count` is the product of the lengths.
  void fillElements(ArrayObject& array, std::uint64_t count, std::size_t at, int depth) {
    if (array.elementType.binaryType == BinaryType::Primitive) {
      readPrimitiveElements(array.elements, count, array.elementType.primitive, at);
      return;
    }
    readRecordElements(array.elements, count, depth);
    for (const Value& v : array.elements) checkStringSlot(array.elementType, v);
  }

  // A slot typed String may hold only a string written in place, a reference or null.
  void checkStringSlot(const TypeRef& t, const Value& v) {
    if (t.binaryType != BinaryType::String) return;
    if (std::holds_alternative<Null>(v)) return;
    const Ref* r = std::get_if<Ref>(&v);
    if (!r) fail("a string slot holds a primitive value", offset());
    // The target may not have been read yet, so its id is noted and its type checked in resolve().
    // This must run while the Ref still holds an id.
    stringSlots_.push_back(static_cast<std::int32_t>(r->node));
  }

  void resolve(std::int32_t rootId) {
    // Replaces the object id in a Ref with its node index. It may run just once per value, since a
    // second run would take the index for an id. If object 7 is node 2, a Ref holding 7 ends up
    // holding 2.
    auto fix = [this](Value& v) {
      Ref* r = std::get_if<Ref>(&v);
      if (!r) return;
      const auto id = static_cast<std::int32_t>(r->node);
      const std::uint32_t* index = ids_.find(id);
      if (!index) fail("object id " + std::to_string(id) + " is referenced but never defined", 0);
      r->node = *index;
    };
    for (Node& node : graph_.nodes) {
      if (auto* c = std::get_if<ClassObject>(&node)) {
        for (Value& v : c->values) fix(v);
      } else if (auto* a = std::get_if<ArrayObject>(&node)) {
        for (Value& v : a->elements) fix(v);
      }
    }
    // Runs after the loop above, which has already failed on any undefined id, so find() cannot
    // return null here.
    for (std::int32_t id : stringSlots_) {
      if (!std::holds_alternative<StringObject>(graph_.nodes[*ids_.find(id)])) {
        fail("a string slot refers to object id " + std::to_string(id) + ", which is not a string", 0);
      }
    }
    // The root gets its own check because the header names it and no value needs to refer to it.
    // Offset 1 is where the header stores that id.
    const std::uint32_t* root = ids_.find(rootId);
    if (!root) fail("the root object id " + std::to_string(rootId) + " is never defined", 1);
    graph_.root = Ref{*root};
  }

  const std::uint8_t* begin_;
  const std::uint8_t* p_;
  const std::uint8_t* end_;
  const ReaderOptions& options_;
  Graph graph_;
  IdTable<std::uint32_t> ids_;  // object id -> node index
  std::vector<std::pair<std::int32_t, std::string>> libraries_;
  IdTable<std::shared_ptr<const ClassLayout>> metadata_;  // id of the defining class record
  std::vector<std::int32_t> stringSlots_;
  // Valid for caching only while a class description is parsed: readClass() clears it first and
  // moves it out afterwards.
  std::vector<std::pair<std::int32_t, std::string>> usedLibraries_;  // by the class record being read
  // Slots charged so far by claimElements(), across all arrays; never reduced.
  std::size_t elementsUsed_ = 0;
};

}  // namespace

// Uses a fresh Parser per call, so a failure discards the partial graph along with it. Layouts
// that were fully parsed before the failure stay in the thread's cache.
Result<Graph> read(std::span<const std::uint8_t> bytes, const ReaderOptions& options) {
  try {
    return Parser(bytes, options).run();
  } catch (const Fault& f) {
    return Error{f.message, f.offset};
  } catch (const std::bad_alloc&) {
    return Error{"the stream needs more memory than is available", 0};
  }
}

}  // namespace nrbf
