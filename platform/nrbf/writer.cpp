/*
 * Turns an object graph into one binary stream appended to a byte vector. writeTo drives an
 * Encoder: run writes the header and root, then works through a queue that grows as writeValue
 * meets objects not seen before. Strings and inline value objects are written where they are met,
 * while other objects get an id at once and their record later. Ids, library names and class
 * layouts are remembered across records, so the order of lookups decides the numbers in the
 * output. A contradiction in the graph throws a Fault, which writeTo turns into an Error after
 * cutting the vector back.
 */
#include "platform/nrbf/writer.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace nrbf {

namespace {

// Thrown by fail and caught in writeTo, so a deeply nested write can stop at once without each
// method returning a status.
struct Fault {
  std::string message;
};

// Good for one stream only: the counter, the known libraries and the known layouts all describe
// records already written to this output, so a second run would refer to records of the first.
class Encoder {
 public:
  Encoder(const Graph& graph, std::vector<std::uint8_t>& out)
      : graph_(graph), out_(out), pos_(out.size()), idOf_(graph.nodes.size(), 0) {}

  // The bytes are written into out_ beyond its logical end (pos_) and trimmed once at the end.
  void finish() { out_.resize(pos_); }

  // The root takes its id before anything else is looked up, which makes it 1 and lets the header
  // name it before its record exists.
  void run() {
    const Ref* root = std::get_if<Ref>(&graph_.root);
    if (!root) fail("the root must be a reference to a node");
    checkNode(root->node);

    u8(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
    bool isNew = false;
    const std::int32_t rootId = objectId(root->node, isNew);
    i32(rootId);
    i32(-1);  // header id
    i32(1);   // major version
    i32(0);   // minor version

    // A string root is written directly; it refers to nothing, so the queue stays empty and the
    // loop below does nothing.
    if (std::holds_alternative<StringObject>(graph_.nodes[root->node])) {
      writeString(rootId, std::get<StringObject>(graph_.nodes[root->node]));
    } else {
      queue_.push_back(root->node);
    }
    // Indexed on purpose: writeNode appends to queue_ while this loop runs, which would invalidate
    // iterators. Taking nodes from the front while new ones join the back gives the breadth-first
    // order.
    for (std::size_t head = 0; head < queue_.size(); ++head) writeNode(queue_[head]);
    u8(static_cast<std::uint8_t>(RecordType::MessageEnd));
  }

 private:
  [[noreturn]] void fail(std::string message) { throw Fault{std::move(message)}; }

  // Reserves n bytes and moves pos_ past them. The pointer holds only until the next call, which
  // may reallocate the vector. Growth at least doubles the size, so byte-sized writes stay cheap:
  // an empty vector goes to 257 bytes on the first u8, and the spare tail is what finish cuts off.
  std::uint8_t* room(std::size_t n) {
    if (out_.size() - pos_ < n) out_.resize(std::max(out_.size() * 2, pos_ + n + 256));
    std::uint8_t* p = out_.data() + pos_;
    pos_ += n;
    return p;
  }
  void u8(std::uint8_t v) { *room(1) = v; }
  template <class U>
  void storeLittleEndian(U v) {
    std::uint8_t* p = room(sizeof(U));
    // Shifting instead of copying memory gives the same bytes whatever the host's byte order.
    for (std::size_t i = 0; i < sizeof(U); ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  void i32(std::int32_t v) { storeLittleEndian(static_cast<std::uint32_t>(v)); }
  // The prefix counts bytes, not characters, in groups of seven bits, lowest first, with the high
  // bit set on all but the last. A length of 300 (0x12C) becomes 0xAC 0x02, and an empty string is
  // the single byte 0.
  void str(const std::string& s) {
    auto n = static_cast<std::uint32_t>(s.size());
    while (n >= 0x80) {
      u8(static_cast<std::uint8_t>(n | 0x80));
      n >>= 7;
    }
    u8(static_cast<std::uint8_t>(n));
    if (!s.empty()) std::memcpy(room(s.size()), s.data(), s.size());
  }

  // Has to run before a node number from the graph is used as an index, since neither graph_.nodes
  // nor idOf_ checks its bounds.
  void checkNode(std::uint32_t node) {
    if (node >= graph_.nodes.size()) {
      fail("a reference points at node " + std::to_string(node) + " of " +
           std::to_string(graph_.nodes.size()));
    }
  }

  // .NET's numbering: every lookup of an object takes the next number, whether or not the
  // object already has an id, unless it is the object of the previous lookup. Only a new
  // object keeps the number it took; the others leave gaps.
  std::int32_t objectId(std::uint32_t node, bool& isNew) {
    if (node == previous_) {
      isNew = false;
      return idOf_[node];
    }
    isNew = idOf_[node] == 0;
    if (isNew) idOf_[node] = nextId_;
    ++nextId_;
    previous_ = node;
    return idOf_[node];
  }

  // Returns the id of a library, writing its BinaryLibrary record on first use. Since it may
  // write, callers call it before they start a record of their own; a later call for the same name
  // then only looks up.
  std::int32_t libraryId(const std::string& name) {
    for (const auto& [known, id] : libraries_) {
      if (known == name) return id;
    }
    const std::int32_t id = nextId_++;
    previous_ = kNoNode;  // the library's name took the last lookup
    libraries_.emplace_back(name, id);
    u8(static_cast<std::uint8_t>(RecordType::BinaryLibrary));
    i32(id);
    str(name);
    return id;
  }

  // Writes the bare value with no type tag, so the reader must already know the type from the
  // class, the array or a tag before it. A mismatch is refused before std::get is reached, so it
  // surfaces as a Fault, the one exception writeTo handles.
  void rawPrimitive(const Value& v, PrimitiveType declared) {
    PrimitiveType actual;
    if (!primitiveTypeOf(v, actual) || actual != declared) {
      fail(std::string("a value declared ") + std::string(primitiveTypeName(declared)) +
           " holds something else");
    }
    switch (declared) {
      case PrimitiveType::Boolean: u8(std::get<bool>(v) ? 1 : 0); break;
      case PrimitiveType::Byte: u8(std::get<std::uint8_t>(v)); break;
      case PrimitiveType::SByte: u8(static_cast<std::uint8_t>(std::get<std::int8_t>(v))); break;
      case PrimitiveType::Char: {
        const char32_t c = std::get<Char>(v).code;
        if (c > 0xFFFF) fail("a Char holds a character outside the 16-bit range");
        // UTF-8 with one to three bytes, enough for 16 bits: 0x41 stays 0x41, 0xE9 becomes C3 A9,
        // and 0x20AC becomes E2 82 AC.
        if (c < 0x80) {
          u8(static_cast<std::uint8_t>(c));
        } else if (c < 0x800) {
          u8(static_cast<std::uint8_t>(0xC0 | (c >> 6)));
          u8(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
        } else {
          u8(static_cast<std::uint8_t>(0xE0 | (c >> 12)));
          u8(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
          u8(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
        }
        break;
      }
      // A Decimal travels as its text. The text node is read directly rather than through
      // objectId, so it takes no number and is not written as an object.
      case PrimitiveType::Decimal: {
        const std::uint32_t text = std::get<Decimal>(v).text;
        checkNode(text);
        const auto* s = std::get_if<StringObject>(&graph_.nodes[text]);
        if (!s) fail("a Decimal's text node is not a string");
        str(s->text);
        break;
      }
      case PrimitiveType::Int16: storeLittleEndian(static_cast<std::uint16_t>(std::get<std::int16_t>(v))); break;
      case PrimitiveType::UInt16: storeLittleEndian(std::get<std::uint16_t>(v)); break;
      case PrimitiveType::Int32: i32(std::get<std::int32_t>(v)); break;
      case PrimitiveType::UInt32: storeLittleEndian(std::get<std::uint32_t>(v)); break;
      case PrimitiveType::Int64: storeLittleEndian(static_cast<std::uint64_t>(std::get<std::int64_t>(v))); break;
      case PrimitiveType::UInt64: storeLittleEndian(std::get<std::uint64_t>(v)); break;
      case PrimitiveType::Single: {
        std::uint32_t bits;
        const float f = std::get<float>(v);
        // Copies the bit pattern, so NaN payloads and negative zero survive unchanged.
        std::memcpy(&bits, &f, sizeof bits);
        storeLittleEndian(bits);
        break;
      }
      case PrimitiveType::Double: {
        std::uint64_t bits;
        const double d = std::get<double>(v);
        std::memcpy(&bits, &d, sizeof bits);
        storeLittleEndian(bits);
        break;
      }
      case PrimitiveType::TimeSpan: storeLittleEndian(static_cast<std::uint64_t>(std::get<TimeSpan>(v).ticks)); break;
      case PrimitiveType::DateTime: storeLittleEndian(static_cast<std::uint64_t>(std::get<DateTime>(v).raw)); break;
      default: fail("primitive type " + std::to_string(static_cast<int>(declared)) + " cannot hold a value");
    }
  }

  void writeString(std::int32_t id, const StringObject& s) {
    u8(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
    i32(id);
    str(s.text);
  }

  // A member or element value in record form: strings in place, other objects by reference
  // (written later, in the order first met), primitives tagged with their type.
  void writeValue(const Value& v) {
    if (std::holds_alternative<Null>(v)) {
      u8(static_cast<std::uint8_t>(RecordType::ObjectNull));
      return;
    }
    const Ref* r = std::get_if<Ref>(&v);
    if (!r) {
      PrimitiveType t;
      primitiveTypeOf(v, t);
      u8(static_cast<std::uint8_t>(RecordType::MemberPrimitiveTyped));
      u8(static_cast<std::uint8_t>(t));
      rawPrimitive(v, t);
      return;
    }
    checkNode(r->node);
    const Node& node = graph_.nodes[r->node];
    // Inline objects get no entry in idOf_, so each reference to one writes a full copy. The copy
    // takes a number from the shared counter, written negated.
    if (const auto* c = std::get_if<ClassObject>(&node); c && c->inlineValue) {
      // Inline objects are written by recursion, not through the queue, so a cycle among them
      // would never end. Depth 64 is still accepted and 65 fails.
      if (++inlineDepth_ > kMaxInlineDepth) fail("value-type objects contain one another in a cycle");
      writeClass(-(nextId_++), *c);
      --inlineDepth_;
      return;
    }
    bool isNew = false;
    const std::int32_t id = objectId(r->node, isNew);
    // isNew is true once per node, so an object joins the queue at most once and cycles end. The
    // reference written below may name an id whose record comes later.
    if (isNew) {
      if (const auto* s = std::get_if<StringObject>(&node)) {
        writeString(id, *s);
        return;
      }
      queue_.push_back(r->node);
    }
    u8(static_cast<std::uint8_t>(RecordType::MemberReference));
    i32(id);
  }

  // Writes the pending run in its shortest form and resets it; a run of 0 writes nothing. One null
  // takes 1 byte, 2 to 255 take 2 bytes, and longer runs take 5.
  void flushNulls(std::int64_t& run) {
    if (run == 1) {
      u8(static_cast<std::uint8_t>(RecordType::ObjectNull));
    } else if (run > 1 && run < 256) {
      u8(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256));
      u8(static_cast<std::uint8_t>(run));
    } else if (run >= 256) {
      u8(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple));
      i32(static_cast<std::int32_t>(run));
    }
    run = 0;
  }

  // Writes the extra data a type needs after its binary type byte; kinds that need none write
  // nothing.
  void typeInfo(const TypeRef& t) {
    switch (t.binaryType) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        u8(static_cast<std::uint8_t>(t.primitive));
        break;
      case BinaryType::SystemClass:
        str(t.className);
        break;
      case BinaryType::Class:
        str(t.className);
        i32(libraryId(t.library));  // written before the record that names it
        break;
      default:
        break;
    }
  }

  void writeNode(std::uint32_t node) {
    // Read straight from the table, because another objectId call could use up a number and shift
    // later ids. The id is already there: nodes are queued only after their lookup.
    const std::int32_t id = idOf_[node];
    if (const auto* c = std::get_if<ClassObject>(&graph_.nodes[node])) {
      writeClass(id, *c);
    } else if (const auto* a = std::get_if<ArrayObject>(&graph_.nodes[node])) {
      writeArray(id, *a);
    } else {
      writeString(id, std::get<StringObject>(graph_.nodes[node]));
    }
  }

  void writeClass(std::int32_t id, const ClassObject& c) {
    if (!c.layout) fail("an object has no class layout");
    const ClassLayout& layout = *c.layout;
    // The loops below index types and values by the same position, so the three lists must be
    // equally long.
    if (layout.memberNames.size() != layout.memberTypes.size() || c.values.size() != layout.memberNames.size()) {
      fail("class \"" + layout.name + "\" has mismatched member names, types and values");
    }

    std::int32_t metadataId = 0;
    for (const auto& [other, otherId] : metadata_) {
      // The pointer test is the quick path; sameAs also matches equal layouts held in separate
      // objects, so they share one description.
      if (other == &layout || other->sameAs(layout)) {
        metadataId = otherId;
        break;
      }
    }

    // Compared with 0 rather than tested for positive: if the first object of a layout was inline,
    // the id stored for it is negative.
    if (metadataId != 0) {
      u8(static_cast<std::uint8_t>(RecordType::ClassWithId));
      i32(id);
      i32(metadataId);
    } else {
      const bool system = layout.library.empty();
      // The class's own library is looked up before those of its members, which fixes the
      // numbering, although its id is written last in the record.
      const std::int32_t ownLibrary = system ? 0 : libraryId(layout.library);
      for (const TypeRef& t : layout.memberTypes) {
        // Brings out library records now. Otherwise typeInfo would write one in the middle of the
        // class record.
        if (t.binaryType == BinaryType::Class) libraryId(t.library);
      }
      u8(static_cast<std::uint8_t>(system ? RecordType::SystemClassWithMembersAndTypes
                                          : RecordType::ClassWithMembersAndTypes));
      i32(id);
      str(layout.name);
      i32(static_cast<std::int32_t>(layout.memberNames.size()));
      for (const std::string& name : layout.memberNames) str(name);
      for (const TypeRef& t : layout.memberTypes) u8(static_cast<std::uint8_t>(t.binaryType));
      for (const TypeRef& t : layout.memberTypes) typeInfo(t);
      if (!system) i32(ownLibrary);
      // Registered before the values are written, so an inline member with the same layout already
      // refers back to this record.
      metadata_.emplace_back(&layout, id);
    }

    for (std::size_t i = 0; i < c.values.size(); ++i) {
      const TypeRef& t = layout.memberTypes[i];
      if (t.binaryType == BinaryType::Primitive) {
        // A shortcut that writes the same bytes rawPrimitive would.
        if (const auto* n = std::get_if<std::int32_t>(&c.values[i]); n && t.primitive == PrimitiveType::Int32) {
          i32(*n);  // most members of a save
          continue;
        }
        rawPrimitive(c.values[i], t.primitive);
      } else {
        writeValue(c.values[i]);
      }
    }
  }

  void writeArray(std::int32_t id, const ArrayObject& a) {
    std::uint64_t count = 1;
    for (std::int32_t len : a.lengths) {
      if (len < 0) fail("an array has a negative length");
      count *= static_cast<std::uint64_t>(len);
    }
    const bool offsets = a.shape == ArrayShape::SingleOffset || a.shape == ArrayShape::JaggedOffset ||
                         a.shape == ArrayShape::RectangularOffset;
    // The product of the lengths must match the element count: lengths 2 and 3 need 6 elements,
    // and a zero length needs none. Empty lengths are refused separately, as their product is 1
    // and would match one element. Only the offset shapes carry lower bounds, one per dimension.
    if (a.lengths.empty() || count != a.elements.size() ||
        (offsets ? a.lowerBounds.size() != a.lengths.size() : !a.lowerBounds.empty())) {
      fail("an array's lengths, lower bounds and elements disagree");
    }
    const TypeRef& t = a.elementType;
    // As in writeClass, the library record has to come before the array record starts.
    if (t.binaryType == BinaryType::Class) libraryId(t.library);

    // Only one-dimensional arrays of primitives, objects or strings have a short record. The
    // others use BinaryArray, which spells out shape, rank and element type.
    const bool single = a.shape == ArrayShape::Single && a.lengths.size() == 1;
    if (single && t.binaryType == BinaryType::Primitive) {
      u8(static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive));
      i32(id);
      i32(a.lengths[0]);
      u8(static_cast<std::uint8_t>(t.primitive));
    } else if (single && (t.binaryType == BinaryType::Object || t.binaryType == BinaryType::String)) {
      u8(static_cast<std::uint8_t>(t.binaryType == BinaryType::Object ? RecordType::ArraySingleObject
                                                                      : RecordType::ArraySingleString));
      i32(id);
      i32(a.lengths[0]);
    } else {
      u8(static_cast<std::uint8_t>(RecordType::BinaryArray));
      i32(id);
      u8(static_cast<std::uint8_t>(a.shape));
      i32(static_cast<std::int32_t>(a.lengths.size()));
      for (std::int32_t len : a.lengths) i32(len);
      for (std::int32_t bound : a.lowerBounds) i32(bound);
      u8(static_cast<std::uint8_t>(t.binaryType));
      typeInfo(t);
    }

    if (t.binaryType == BinaryType::Primitive) {
      for (const Value& v : a.elements) rawPrimitive(v, t.primitive);
      return;
    }
    // .NET collapses runs of nulls in plain single-dimension arrays only.
    const bool collapse = a.shape == ArrayShape::Single;
    std::int64_t nulls = 0;
    // A run is flushed before the next real element and once more after the loop for trailing
    // nulls: null, null, x, null gives a run of 2, x, then a single null. Without collapsing, the
    // run stays 0 and writeValue writes each null itself.
    for (const Value& v : a.elements) {
      if (collapse && std::holds_alternative<Null>(v)) {
        ++nulls;
        continue;
      }
      flushNulls(nulls);
      writeValue(v);
    }
    flushNulls(nulls);
  }

  // Held by reference, and metadata_ points at layouts reached through it, so the graph must stay
  // unchanged while the encoder lives.
  const Graph& graph_;
  std::vector<std::uint8_t>& out_;
  std::size_t pos_;
  static constexpr std::uint32_t kNoNode = 0xFFFFFFFF;
  static constexpr int kMaxInlineDepth = 64;

  std::vector<std::int32_t> idOf_;  // 0 until the node is met
  // Shared by objects, libraries and inline values. Starting at 1 leaves 0 free to mean no id in
  // idOf_ and no match in writeClass.
  std::int32_t nextId_ = 1;
  std::uint32_t previous_ = kNoNode;
  int inlineDepth_ = 0;
  std::vector<std::uint32_t> queue_;
  // Both are short: one entry per library and per class. A graph with thousands of classes
  // would make these linear searches show, and none of ours has.
  std::vector<std::pair<std::string, std::int32_t>> libraries_;
  std::vector<std::pair<const ClassLayout*, std::int32_t>> metadata_;
};

}  // namespace

Result<bool> writeTo(const Graph& graph, std::vector<std::uint8_t>& out) {
  // Remembered because the vector has been grown past its old contents by the time a Fault
  // arrives; cutting back to this size drops both the partial stream and the spare room.
  const std::size_t start = out.size();
  try {
    Encoder encoder(graph, out);
    encoder.run();
    encoder.finish();
    return true;
  } catch (const Fault& f) {
    out.resize(start);
    return Error{f.message, 0};
  }
}

Result<std::vector<std::uint8_t>> write(const Graph& graph) {
  std::vector<std::uint8_t> out;
  // Lets the first growth steps of a small stream happen without reallocating.
  out.reserve(1024);
  auto r = writeTo(graph, out);
  if (!r) return r.error();
  return out;
}

}  // namespace nrbf
