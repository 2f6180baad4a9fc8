#pragma once

// A namespace-aware XML document over libxml2 and the typed-binding engine:
// node objects are views on DOM nodes, made on first use and owned by their
// document; every handle (IXMLNode and the typed ones) keeps the document alive.
//
// Reads never change the document. Under doNodeAutoCreate a read of an absent
// element hands back a node that is not yet in the document (it reads empty and
// has no children); the first write to it, or to anything below it, inserts it
// (and its absent ancestors) at the end of its parent's children.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

typedef struct _xmlNode xmlNode;
typedef struct _xmlDoc xmlDoc;
typedef struct _xmlNs xmlNs;

namespace platform::xml {

class EXMLDocError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EIntfCastError : public std::runtime_error {
public:
    EIntfCastError() : std::runtime_error("O documento XML não é do tipo esperado") {}
};

class ReadTree;
struct ChildEntry;
struct SharedAbsentNode;
class TXMLDocument;
class TXMLNode;
class TXMLNodeCollection;
class TXMLNodeList;
using IXMLDocument = std::shared_ptr<TXMLDocument>;
using IXMLNode = std::shared_ptr<TXMLNode>;
using IXMLNodeCollection = std::shared_ptr<TXMLNodeCollection>;

// Documents past these bounds are refused before they are parsed. The fiscal layouts stay far below
// them (an NF-e of 990 items is a few MB, no element has more than a handful of attributes and the
// deepest nests about 15 levels); the parser's cost grows with the square of an element's attributes.
constexpr std::size_t kMaxXMLBytes = 32u * 1024u * 1024u;
constexpr std::size_t kMaxXMLAttributes = 64;
constexpr std::size_t kMaxXMLDepth = 256;

// TXMLDocument::Options
enum TXMLDocOption : unsigned {
    doNodeAutoCreate = 1u << 0,
    doNodeAutoIndent = 1u << 1,
    doNamespaceDecl = 1u << 2,
};

// TXMLDocument::ParseOptions
enum TParseOption : unsigned {
    poPreserveWhiteSpace = 1u << 0,
};

enum class TNodeType { ntElement, ntAttribute, ntText, ntCData, ntComment, ntProcessingInstr, ntOther };

// The declarative description of a bound class: its members in table order.
struct ClassInfo;

enum class MemberKind {
    Attribute,  // an attribute of the element, read and written as text
    Text,       // a child element holding text, read and written as text
    Node,       // a child element with a class of its own
    List,       // a repeated child element, held by a collection of the parent
    Items,      // the items of an element-backed collection
};

struct Member {
    const char* tag;
    MemberKind kind;
    const ClassInfo* cls;  // Node: the child's class; List: the list class; Items: the item class (null: text items)
    const char* ns;        // null: the namespace of the node
};

struct NodeInit {
    TXMLDocument* document;
    xmlNode* dom;
    TXMLNode* parent;
    const ClassInfo* info;
};

using NodeFactory = TXMLNode* (*)(const NodeInit&);

// The members kept in slots of a node's member index: text, node and list children (whose tags, C++
// names, are never qualified).
inline bool IndexedMember(const Member& member)
{
    return member.kind == MemberKind::Text || member.kind == MemberKind::Node || member.kind == MemberKind::List;
}

struct ClassInfo {
    const char* name;
    NodeFactory create;
    const Member* members;
    std::size_t memberCount;
    const ClassInfo* itemClass;  // List: the item class (null: text items)
};

// The position of a member in its class's table, found when the accessor is compiled.
template <std::size_t N>
consteval std::size_t MemberIndex(const Member (&members)[N], std::string_view tag)
{
    for (std::size_t i = 0; i + 1 < N; ++i)
        if (std::string_view(members[i].tag) == tag)
            return i;
    throw "the member is not in its class's table";
}

// Node objects live in their document's arena and die with its content. A node holds nothing
// but arena memory and is never destroyed; a collection holds its items and is destroyed with
// the document's content.
void* AllocateNode(TXMLDocument& document, std::size_t size, std::size_t alignment);

template <class T>
TXMLNode* MakeNode(const NodeInit& init)
{
    using Base = std::conditional_t<std::is_base_of_v<TXMLNodeCollection, T>, TXMLNodeCollection, TXMLNode>;
    static_assert(sizeof(T) == sizeof(Base), "a bound class adds no members to its base");
    return new (AllocateNode(*init.document, sizeof(T), alignof(T))) T(init);
}

// The cast of a handle to a bound interface: nothing stays nothing, another class refuses.
template <class T>
std::shared_ptr<T> Cast(const IXMLNode& node)
{
    if (!node)
        return nullptr;
    T* typed = dynamic_cast<T*>(node.get());
    if (!typed)
        throw EIntfCastError();
    return std::shared_ptr<T>(node, typed);
}

// The typed handle of a node handle the engine checked to be of class T.
template <class T>
std::shared_ptr<T> Typed(IXMLNode&& node)
{
    T* typed = static_cast<T*>(node.get());
    return std::shared_ptr<T>(std::move(node), typed);
}

// A live view of a node's children or attributes.
class TXMLNodeList {
public:
    TXMLNodeList(IXMLNode owner, bool attributes) : owner_(std::move(owner)), attributes_(attributes) {}

    int GetCount() const;
    IXMLNode GetNode(int index) const;
    // Look-up by name in the owner's namespace; absent: a node not yet in the document
    // under doNodeAutoCreate, else an error.
    IXMLNode GetNode(const std::string& name) const;
    // Look-ups that never change the document: nothing when absent.
    IXMLNode FindNode(const std::string& name) const;
    IXMLNode FindNode(const std::string& name, const std::string& namespaceURI) const;
    IXMLNode First() const;
    IXMLNode Last() const;

private:
    IXMLNode owner_;
    bool attributes_;
};

class TXMLNode {
public:
    explicit TXMLNode(const NodeInit& init);
    TXMLNode(const TXMLNode&) = delete;
    TXMLNode& operator=(const TXMLNode&) = delete;
    virtual ~TXMLNode();

    // Second construction step, for derived classes. The lists of the class's table are made on first use.
    virtual void AfterConstruction() {}

    std::string GetNodeName() const;
    std::string GetLocalName() const;
    std::string GetPrefix() const;
    std::string GetNamespaceURI() const;
    TNodeType GetNodeType() const;
    const ClassInfo* GetClassInfo() const { return info_; }
    // The node in libxml2's tree, which a first call builds when the document was read from bytes.
    xmlNode* GetDOMNode() const;
    IXMLDocument GetOwnerDocument() const;

    TXMLNodeList GetChildNodes();
    TXMLNodeList GetAttributeNodes();
    IXMLNode GetParentNode();
    IXMLNode NextSibling();
    IXMLNode PreviousSibling();
    bool GetHasChildNodes() const;
    bool GetIsTextElement() const;

    // The single-text rule: an element holds nothing or exactly one text or CDATA node.
    std::string GetText();
    void SetText(const std::string& value);
    std::string GetNodeValue();
    void SetNodeValue(const std::string& value);

    // Attribute by name without creating it: empty when absent.
    std::string GetAttribute(const std::string& name) const;
    bool HasAttribute(const std::string& name) const;
    void SetAttribute(const std::string& name, const std::string& value);
    std::string GetChildValue(const std::string& name);
    void SetChildValue(const std::string& name, const std::string& value);
    IXMLNode AddChild(const std::string& tag, const std::string& namespaceURI = "");

    // False for a node handed back by a read of an absent element or attribute, until a write inserts it.
    bool InDocument() const { return !absent_; }
    bool GetReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    std::string GetXML() const;

    // An empty namespace means the node's own namespace at the time of the call.
    void RegisterChildNode(const std::string& tag, const ClassInfo& cls, const std::string& namespaceURI = "");
    IXMLNodeCollection CreateCollection(const ClassInfo& cls, const std::string& itemTag,
                                        const std::string& itemNamespaceURI = "");

protected:
    // The engine behind the declared accessors.
    std::string AttributeText(const char* name);
    void SetAttributeText(const char* name, const std::string& value);
    std::string ChildText(const char* tag, const char* namespaceURI);
    void SetChildText(const char* tag, const char* namespaceURI, const std::string& value);
    IXMLNode ChildNode(const char* tag, const char* namespaceURI);
    IXMLNode Field(const char* tag) const;
    // ChildText and ChildNode for the text or node member at that position of the node's class table;
    // a node must be of class cls, else EIntfCastError.
    std::string MemberText(std::size_t member);
    TXMLNode* MemberNodeAs(std::size_t member, const ClassInfo& cls);
    IXMLNode MemberNode(std::size_t member, const ClassInfo& cls) { return Handle(MemberNodeAs(member, cls)); }
    // The list member at that position of the node's class table.
    TXMLNode* MemberListAs(std::size_t member, const ClassInfo& cls);
    std::shared_ptr<TXMLDocument> Keeper() const;

    IXMLNode Handle(TXMLNode* node) const;
    TXMLNode* Wrap(xmlNode* child);
    // The first matching child element, as cls (resolved through the registrations) or, when null,
    // as the class its tag is bound to; absent: a node not in the document under
    // doNodeAutoCreate, else "Node "%s" not found".
    TXMLNode* LookUpChild(std::string_view tag, std::string_view namespaceURI, const ClassInfo* cls = nullptr);
    xmlNode* FindChildElement(std::string_view tag, std::string_view namespaceURI) const;
    xmlNode* FindAttribute(std::string_view name) const;
    // The namespace in which children are looked up: that of the element holding them.
    std::string_view ChildNamespace(const char* namespaceURI) const
    {
        return namespaceURI ? std::string_view(namespaceURI) : owner_->Namespace();
    }
    // A new element named tag in the namespace, inserted at position (-1 appends), with indentation.
    TXMLNode* InsertNewElement(std::string_view tag, std::string_view namespaceURI, int position);
    // Every write starts here: a read-only node refuses, an absent one is inserted.
    void PrepareWrite();
    void CheckWritable() const;

    TXMLDocument* document_;
    xmlNode* dom_;
    TXMLNode* parent_;
    const ClassInfo* info_;
    // The node whose element holds the children: itself, or for a list its parent.
    TXMLNode* owner_;
    // The namespace of the element, measured once: children are looked up in it.
    std::string_view Namespace() const { return {namespaceText_, namespaceSize_}; }
    void SetNamespace(std::string_view namespaceURI)
    {
        namespaceText_ = namespaceURI.data();
        namespaceSize_ = static_cast<std::uint32_t>(namespaceURI.size());
    }

private:
    friend class TXMLDocument;
    friend class TXMLNodeList;
    friend class TXMLNodeCollection;

    // What the slot of a text, node or list member holds: the first child element of its name (for
    // a list, of any namespace), null when there is none; the children are indexed again after a
    // change of the document's structure.
    xmlNode* MemberSlot(std::size_t member);
    void IndexMembers();
    // Where the member look-up of the next child starts, and the name last placed.
    struct MemberCursor {
        std::size_t next = 0;
        const unsigned char* previous = nullptr;
        // Every child is under this element's own namespace declaration.
        bool ownNamespace = false;
    };
    // Places the child in the slot of its member; whether it took one.
    bool IndexChild(const unsigned char* name, xmlNode* child, MemberCursor& cursor);
    bool IndexNamedChild(const ChildEntry& child, MemberCursor& cursor);
    // Places the child in the free slot of the member, unless their namespaces differ.
    bool TakeSlot(std::size_t member, const unsigned char* name, xmlNode* child, MemberCursor& cursor);
    TXMLNodeCollection* MakeCollection(const ClassInfo& cls, std::string_view itemTag, std::string_view itemNamespaceURI);
    // The same, not yet among this node's lists.
    TXMLNodeCollection* NewCollection(const ClassInfo& cls, std::string_view itemTag, std::string_view itemNamespaceURI);
    void AddField(TXMLNodeCollection* collection);
    // The document's shared list of the member when it serves this host: the host's element has no
    // child of its name, and no handle to the list is held for another host.
    TXMLNode* SharedList(std::size_t member);

    const ClassInfo* ClassFor(xmlNode* child) const;
    const ClassInfo* RegisteredClass(std::string_view tag, std::string_view namespaceURI, const ClassInfo* cls) const;
    TXMLNode* Absent(std::string_view tag, std::string_view namespaceURI, const ClassInfo* cls, bool attribute);
    // The same on the placeholder already found.
    TXMLNode* AbsentOn(xmlNode* placeholder, std::string_view tag, std::string_view namespaceURI, const ClassInfo* cls,
                       bool attribute);
    // The absent node of the document shared for that placeholder and class, given to this host when
    // it stands here already or no handle to it is held; else null.
    TXMLNode* SharedAbsent(xmlNode* placeholder, const ClassInfo* cls);
    // A shared absent node or list becomes its host's own, for good: once it hands out a node of its
    // own, is set read-only or is written.
    void Settle();
    // Links the element into this node's element at position (-1 appends), in the namespace, with indentation.
    void PlaceElement(xmlNode* element, const std::string& namespaceURI, int position);
    void Materialize();

    unsigned generation_;
    bool readOnly_ = false;
    // Handed back by a read of an absent node: its DOM node is the document's shared
    // placeholder of that name, never written (every write materialises the node first).
    bool absent_ = false;
    // Destroyed with the document's content (a collection).
    bool destroyed_ = false;
    // The lists made for the node, linked through the lists in the order they were made.
    TXMLNodeCollection* firstField_ = nullptr;
    // Nodes handed back for absent child elements and attributes, found again by their name: a
    // list linked through the nodes themselves, which live in the document's arena.
    TXMLNode* firstAbsent_ = nullptr;
    TXMLNode* nextAbsent_ = nullptr;
    // Set while the node is the document's shared absent node of its placeholder and class: a read of
    // an absent member of any host of that class hands it on while no handle to it is held, so that
    // reading absent members makes no node per host. It is in no host's list of absent nodes. A list
    // whose host has no items is shared alike, among the hosts of its member; it is in no host's lists.
    SharedAbsentNode* shared_ = nullptr;
    // One per member of the class table, in the document's arena; valid for slotsVersion_.
    xmlNode** slots_ = nullptr;
    unsigned slotsVersion_ = 0;
    // Of Namespace(), its length beside the version, where the node has room.
    std::uint32_t namespaceSize_ = 0;
    const char* namespaceText_ = nullptr;
};

// The record of a shared absent node: the node (null once it settled with a host) and the count of
// the handles given out for it and not yet let go, which keep the document alive.
struct SharedAbsentNode {
    TXMLNode* node = nullptr;
    std::size_t holders = 0;
    IXMLNode Hand(TXMLDocument& document);
};

// Items among the children of a host element: a second view on its parent's
// element (a list), or the node of its own element (an element-backed collection).
class TXMLNodeCollection : public TXMLNode {
public:
    explicit TXMLNodeCollection(const NodeInit& init);
    void AfterConstruction() override;

    int GetCount();
    IXMLNode GetNode(int index);
    void Clear();
    void Delete(int index);
    int Remove(const IXMLNode& node);

    // A new item at that position of the host's whole child list; -1 appends.
    IXMLNode AddItem(int position);

    const std::string& GetItemTag() const { return itemTag_; }
    std::string_view GetItemNamespaceURI() const { return itemNamespaceURI_; }

protected:
    TXMLNode* ItemAs(int index, const ClassInfo& cls);
    TXMLNode* AddItemAs(int position, const ClassInfo& cls);
    // The shared list made to view this host's element.
    void MoveTo(TXMLNode* host);
    std::string ItemText(int index);
    IXMLNode AddTextItem(int position, const std::string& text);

private:
    friend class TXMLNode;

    const std::vector<TXMLNode*>& Items();
    void CollectItems(std::span<const ChildEntry> children, const xmlNode* first);
    // The child's node when it is an item of the collection; else null.
    TXMLNode* ItemOf(xmlNode* child);
    const ClassInfo* ItemClass(xmlNode* child) const;
    void RemoveItem(TXMLNode* item);

    std::string itemTag_;
    // A text of the document or of the binding, which live as long as the collection, or the
    // caller's text kept in ownNamespaceURI_.
    std::string_view itemNamespaceURI_;
    std::string ownNamespaceURI_;
    const ClassInfo* itemClass_ = nullptr;
    std::vector<TXMLNode*> items_;
    TXMLNodeCollection* nextField_ = nullptr;
    // A list of its host's class table: the position of its member there, whose slot names the
    // first child the items can begin at.
    std::size_t member_ = kNoMember;
    static constexpr std::size_t kNoMember = ~std::size_t{0};
    unsigned itemsVersion_ = 0;
    bool itemsBuilt_ = false;
};

// The memory of a document's node objects: blocks small enough for the heap to hand
// them on to the next document (a fresh mapping for each would cost a page fault a page).
// A few blocks let go are kept for the next arena of the thread, as the heap would give
// them back to the system once they meet its free top.
class NodeArena {
public:
    NodeArena() = default;
    NodeArena(NodeArena&&) = default;
    NodeArena& operator=(NodeArena&&) = default;
    ~NodeArena() { Release(); }

    // Inline: every node of a read document comes from here.
    void* Allocate(std::size_t size, std::size_t alignment)
    {
        if (alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
            throw std::bad_alloc();
        used_ = (used_ + alignment - 1) & ~(alignment - 1);
        if (used_ + size > kBlock)
            NewBlock(size);
        void* at = blocks_.back().get() + used_;
        used_ += size;
        return at;
    }
    void Release() noexcept;

private:
    static constexpr std::size_t kBlock = 32 * 1024;
    void NewBlock(std::size_t size);
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::size_t used_ = kBlock;
};

// A table keyed by two addresses: open addressing, at most half full.
template <class Value>
class AddressTable {
public:
    // The value of the key, made by make() when the key is new.
    template <class Make>
    Value Find(const void* first, const void* second, Make&& make);
    void Clear();

private:
    struct Entry {
        const void* first;
        const void* second;
        Value value;
    };
    static std::size_t Hash(const void* first, const void* second)
    {
        const auto mixed = (reinterpret_cast<std::uintptr_t>(first) ^ (reinterpret_cast<std::uintptr_t>(second) << 1)) *
                           std::uint64_t{0x9E3779B97F4A7C15};
        return static_cast<std::size_t>(mixed >> 32);
    }
    void Grow();
    std::vector<Entry> entries_;
    std::size_t count_ = 0;
};

// Defined here, as the document and node sources both look up their tables.
template <class Value>
template <class Make>
Value AddressTable<Value>::Find(const void* first, const void* second, Make&& make)
{
    if (2 * (count_ + 1) > entries_.size())
        Grow();
    const std::size_t mask = entries_.size() - 1;
    for (std::size_t i = Hash(first, second) & mask;; i = (i + 1) & mask) {
        Entry& entry = entries_[i];
        if (entry.first == first && entry.second == second)
            return entry.value;
        if (!entry.first) {
            Value made = make();
            entry = {first, second, made};
            ++count_;
            return made;
        }
    }
}

template <class Value>
void AddressTable<Value>::Grow()
{
    std::vector<Entry> grown(std::max<std::size_t>(64, 2 * entries_.size()));
    const std::size_t mask = grown.size() - 1;
    for (const Entry& entry : entries_) {
        if (!entry.first)
            continue;
        std::size_t i = Hash(entry.first, entry.second) & mask;
        while (grown[i].first)
            i = (i + 1) & mask;
        grown[i] = entry;
    }
    entries_.swap(grown);
}

template <class Value>
void AddressTable<Value>::Clear()
{
    entries_.clear();
    count_ = 0;
}

class TXMLDocument : public std::enable_shared_from_this<TXMLDocument> {
    struct Passkey {};

public:
    explicit TXMLDocument(Passkey);
    TXMLDocument(const TXMLDocument&) = delete;
    TXMLDocument& operator=(const TXMLDocument&) = delete;
    ~TXMLDocument();

    // An empty document with automatic creation and namespace declaration on.
    static IXMLDocument Create();

    unsigned Options = doNodeAutoCreate | doNamespaceDecl;
    unsigned ParseOptions = poPreserveWhiteSpace;
    std::string NodeIndentStr = "  ";

    // Parsing honours the declared encoding and never touches the network, a DTD or an entity.
    void LoadFromFile(const std::string& fileName);
    void LoadFromXML(std::string_view bytes, const std::string& name = "");

    bool Active() const { return doc_ != nullptr; }
    const std::string& FileName() const { return fileName_; }
    // The bytes as loaded, untouched by reads that create nodes.
    const std::string& OriginalXML() const { return original_; }
    // The document as it stands now, in its declared encoding.
    std::string GetXML() const;
    bool Modified() const { return modified_; }

    IXMLNode DocumentElement();
    IXMLNode GetDocBinding(const std::string& tag, const ClassInfo& cls, const std::string& namespaceURI);

private:
    friend class TXMLNode;
    friend class TXMLNodeCollection;
    friend class TXMLNodeList;

    struct Binding {
        std::string tag;
        std::string namespaceURI;
        const ClassInfo* cls;
    };
    // The classes registered for the children of a node.
    struct Registration {
        const TXMLNode* owner;
        std::string tag;
        std::string namespaceURI;
        const ClassInfo* cls;
    };

    TXMLNode* Wrap(xmlNode* dom, TXMLNode* parent, const ClassInfo* cls);
    // The node object Wrap made on dom for this content, whose class is settled; else null.
    TXMLNode* Made(const xmlNode* dom, const TXMLNode* parent) const;
    // A new node object on dom, owned by the document but not recorded on dom.
    TXMLNode* Make(xmlNode* dom, TXMLNode* parent, const ClassInfo* cls);
    // Makes the node and records it for destruction.
    TXMLNode* Adopt(NodeFactory create, const NodeInit& init);
    // The detached, empty element or attribute that stands for every absent node of that name.
    xmlNode* Placeholder(bool attribute, std::string_view localName, std::string_view namespaceURI);
    xmlNode* ElementPlaceholder(std::string_view name, std::string_view namespaceURI);
    // The element placeholder of a member, found first by the addresses of its tag and namespace texts.
    xmlNode* MemberPlaceholder(const char* tag, std::string_view namespaceURI);
    // The text, node or list member of the class whose tag is the name, which lives in the
    // dictionary of a read tree of this document (a tag names an accessor: a class has it once).
    std::size_t NamedMember(const ClassInfo& cls, const unsigned char* name);
    static constexpr std::size_t kNoNamedMember = ~std::size_t{0};
    xmlNode* RootElement() const;
    xmlNs* UndeclaredNamespace(std::string_view namespaceURI);
    void Changed(bool structure);
    void Discard(xmlNode* dom);
    // Records a node object made on an element of the read tree, for BuildTree to move; absent
    // nodes stand on placeholders, which stay.
    void Track(TXMLNode* node);
    // Whether the nodes are still those of the read tree.
    bool OnReadTree() const;
    // This document, or the earlier content kept by a reload, while node belongs to its read tree.
    TXMLDocument* ReadTreeOwner(const xmlNode* node);
    // BuildTree of the content that node belongs to, when that is still read from bytes.
    void BuildTreeOf(const xmlNode* node);
    // Parses the bytes into libxml2's tree and moves every node object onto it; once, before a
    // write or anything else that hands the tree to libxml2.
    void BuildTree();
    void Load(std::string bytes, const std::string& name);
    void Reset();
    // Keeps the loaded content alive, unreachable, until the document is freed:
    // handles taken before a reload still point into it.
    void Retire();

    xmlDoc* doc_ = nullptr;
    std::string fileName_;
    std::string original_;
    bool modified_ = false;
    unsigned generation_ = 1;
    unsigned structureVersion_ = 1;
    std::vector<Binding> bindings_;
    friend void* AllocateNode(TXMLDocument& document, std::size_t size, std::size_t alignment);
    NodeArena arena_;
    std::vector<TXMLNode*> nodes_;  // the collections made in arena_, destroyed by Reset
    std::vector<Registration> registrations_;
    std::vector<xmlNode*> removed_;  // detached DOM nodes the document still owns
    // Loaded with blanks kept: the tree the nodes read until BuildTree, and the node objects made on it.
    std::unique_ptr<ReadTree> readTree_;
    std::vector<TXMLNode*> readNodes_;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    // Placeholders by local name: the elements (of any namespace) and the attribute of that name.
    std::unordered_map<std::string, std::vector<xmlNode*>, NameHash, std::equal_to<>> placeholders_;
    // The member placeholders by the addresses of their tag and namespace texts (an absent member of
    // every item of a document asks for one).
    AddressTable<xmlNode*> memberPlaceholders_;
    // The shared empty lists by the address of their member in the host's class table: the record of
    // the one in use, in the arena (its node is null once it settled with a host).
    AddressTable<SharedAbsentNode**> sharedLists_;
    // The member of a class that a name of the parser's dictionary is the tag of, by the addresses
    // of the class and the name: its position, or kNoNamedMember.
    AddressTable<std::size_t> namedMembers_;
    std::vector<xmlNs*> undeclared_;
    // Makes the absent node the shared one of its placeholder, unless that has one already: its
    // record, in the arena, is the one the placeholder points to through _private.
    bool Share(TXMLNode* node);
    std::vector<std::unique_ptr<TXMLDocument>> retired_;
};

// Namespaces compare without regard to the case of ASCII letters.
bool SameNamespace(std::string_view a, std::string_view b);

constexpr const char* kXMLDSigNamespace = "http://www.w3.org/2000/09/xmldsig#";

}
