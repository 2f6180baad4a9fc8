/*
 * Gives a lazily made, typed object view of a libxml2 tree. A read turns a member index or a tag
 * into an xmlNode, then either takes its text straight from the DOM or has the document wrap it in
 * a node object, handed out as a handle that keeps the document alive. With doNodeAutoCreate set,
 * an absent name yields an object over a placeholder node, and the first write through it inserts
 * the real node, absent ancestors first. Member slots and collection items are cached against the
 * document's structure version, so a tree write starts with PrepareWrite and ends by reporting to
 * the document through Changed.
 */
#include "platform/xml/XMLDoc.h"

#include "platform/xml/XMLDom.h"
#include "platform/xml/XMLReadTree.h"

#include <libxml/tree.h>

#include <algorithm>

namespace platform::xml {

namespace {

// The name equals text, without measuring the name first.
bool NameIs(const xmlChar* name, std::string_view text)
{
    // A shorter name differs at its terminator, so the loop stops there and reads nothing beyond
    // it: for name "ab" and text "abc" the third step compares 0 with 'c'. This holds as long as
    // text has no zero byte in it.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (name[i] != static_cast<xmlChar>(text[i]))
            return false;
    // The text is used up here, and only a terminator at this place proves equality: name "abc"
    // fails against text "ab".
    return name[text.size()] == 0;
}

// No namespace matches any; the namespace of a look-up is most often the very text of the element's declaration.
bool InNamespace(const xmlNode* node, std::string_view namespaceURI)
{
    if (namespaceURI.empty())
        return true;
    // Equal pointers show that both begin at the same text, not that they end together: the view
    // may cover just its front, so the terminator is still tested.
    if (node->ns && reinterpret_cast<const char*>(node->ns->href) == namespaceURI.data())
        return node->ns->href[namespaceURI.size()] == 0;
    return SameNamespace(dom::NamespaceOf(node), namespaceURI);
}

}

bool dom::Matches(const xmlNode* node, std::string_view tag, std::string_view namespaceURI)
{
    // The qualified form is tried only on a node with a prefix, since without one it would repeat
    // the local comparison. An element p:item thus matches "item" and "p:item", but not "q:item".
    if (!NameIs(node->name, tag) && (PrefixOf(node).empty() || !QualifiedNameIs(node, tag)))
        return false;
    return InNamespace(node, namespaceURI);
}

namespace {

std::string NodeNotFound(const std::string& name)
{
    return "Nó \"" + name + "\" não encontrado";
}

std::string ListIndexOutOfBounds(int index)
{
    return "Índice de lista fora do limite (" + std::to_string(index) + ")";
}

bool IsTextLike(const xmlNode* node)
{
    return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE;
}

bool IsBlank(const xmlNode* node)
{
    // A CDATA section is never blank here, while an empty text node is, because all_of holds over
    // no characters. PlaceElement uses this to recognise the indentation before a closing tag.
    if (node->type != XML_TEXT_NODE)
        return false;
    const std::string_view text = dom::View(node->content);
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

std::string ValueOf(const xmlNode* node)
{
    // An attribute's value is most often its one text.
    const xmlNode* only = node->type == XML_ATTRIBUTE_NODE ? node->children : nullptr;
    if (only && !only->next && only->type == XML_TEXT_NODE)
        return std::string(dom::View(only->content));
    // xmlNodeGetContent returns a newly allocated string that the caller owns, so it is copied and
    // then released with xmlFree. A null result becomes an empty string through View.
    xmlChar* content = xmlNodeGetContent(node);
    std::string value(dom::View(content));
    xmlFree(content);
    return value;
}

// Only an element has attributes: a short text keeps its characters where an element keeps them.
xmlAttr* FirstAttribute(const xmlNode* node)
{
    return node->type == XML_ELEMENT_NODE ? node->properties : nullptr;
}

int ChildCount(const xmlNode* element)
{
    // Text, comments and other nodes count along with elements. AddItem checks its position
    // against this number, so that position is one among child nodes, not among items.
    int count = 0;
    for (const xmlNode* child = element->children; child; child = child->next)
        ++count;
    return count;
}

int Depth(const xmlNode* element)
{
    int depth = 0;
    // The climb ends at the document node, so the root element has depth 0 and its child depth 1.
    for (const xmlNode* up = element->parent; up && up->type == XML_ELEMENT_NODE; up = up->parent)
        ++depth;
    return depth;
}

// Links node into parent before ref (null: at the end), without libxml2's merging of text nodes.
void Link(xmlNode* parent, xmlNode* ref, xmlNode* node)
{
    // node must not be linked anywhere, since its old links are overwritten, and a non-null ref
    // must be a child of parent. Neither is checked.
    node->parent = parent;
    node->next = ref;
    // With no ref the predecessor is the last child, which is null in an empty parent; node then
    // becomes both its first and its last child.
    node->prev = ref ? ref->prev : parent->last;
    if (node->prev)
        node->prev->next = node;
    else
        parent->children = node;
    if (ref)
        ref->prev = node;
    else
        parent->last = node;
}

xmlNode* NewText(xmlDoc* doc, const std::string& text)
{
    // The text is copied as it stands, with no entity parsing. The new node is unlinked until the
    // caller passes it to Link.
    return xmlNewDocTextLen(doc, BAD_CAST text.data(), static_cast<int>(text.size()));
}

std::string QualifiedName(const xmlNode* node)
{
    const std::string_view prefix = dom::PrefixOf(node);
    std::string name(dom::View(node->name));
    return prefix.empty() ? name : std::string(prefix) + ":" + name;
}

// The single-text rule: an element holds nothing or exactly one text or CDATA node.
std::string TextOf(const xmlNode* element)
{
    // A non-null answer is the whole text of the element. Null decides nothing yet: the child list
    // is then examined.
    if (const xmlChar* only = ReadTree::OnlyText(element))
        return std::string(dom::View(only));
    if (!element->children)
        return "";
    // First equal to last means exactly one child. An element holding "x" followed by a comment
    // has two and therefore throws, although it has just one text.
    if (element->children == element->last && IsTextLike(element->children))
        return std::string(dom::View(element->children->content));
    throw EXMLDocError("O elemento \"" + QualifiedName(element) + "\" não contém um único nó de texto");
}

// The namespace of a collection's items: the one given, else that of the host's element.
std::string_view ItemNamespace(const xmlNode* host, std::string_view given)
{
    if (!given.empty())
        return given;
    // Other hosts, such as the document node, have a different struct layout in libxml2, so ns
    // must not be read from them. The result is a view into the given text or the namespace
    // declaration and lasts no longer than they do.
    const bool named = host->type == XML_ELEMENT_NODE || host->type == XML_ATTRIBUTE_NODE;
    return named ? dom::NamespaceOf(host) : std::string_view();
}

std::string_view LocalPart(std::string_view qualifiedTag)
{
    // "p:item" gives "item", and "item" gives itself. The result is a view into the argument.
    const std::size_t colon = qualifiedTag.find(':');
    return colon == std::string_view::npos ? qualifiedTag : qualifiedTag.substr(colon + 1);
}

// The namespace of a node's element under its parent's (null: none); most elements share their
// parent's namespace declaration, and so its measured text.
std::string_view ElementNamespace(const xmlNode* dom, const xmlNode* parentDom, std::string_view parentNamespace)
{
    if (dom->type != XML_ELEMENT_NODE)
        return {};
    // The shortcut compares declarations by pointer, so parentNamespace must be the text of
    // parentDom's own declaration. The same URI declared a second time simply takes the longer
    // way.
    return parentDom && parentDom->ns == dom->ns && dom->ns ? parentNamespace : dom::NamespaceOf(dom);
}

}

// A node starts as its own owner. NewCollection and MoveTo later point a collection's owner_ at
// its host, so that look-ups, registrations and absent nodes reached through a list are kept on
// the element's node.
TXMLNode::TXMLNode(const NodeInit& init)
    : document_(init.document), dom_(init.dom), parent_(init.parent), info_(init.info), owner_(this),
      generation_(init.document->generation_)
{
    SetNamespace(ElementNamespace(init.dom, init.parent ? init.parent->dom_ : nullptr,
                                  init.parent ? init.parent->Namespace() : std::string_view()));
}

TXMLNode::~TXMLNode() = default;

IXMLNode TXMLNode::Handle(TXMLNode* node) const
{
    if (!node)
        return nullptr;
    // Handles of a shared absent node must be counted: SharedAbsent and SharedList move such a
    // node to another host only when its count is zero.
    if (node->shared_)
        return node->shared_->Hand(*node->document_);
    // This handle shares ownership of the document while pointing at the node, so it keeps the
    // whole document alive and its release never frees the node by itself.
    return IXMLNode(node->document_->shared_from_this(), node);
}

namespace {

// The owner of a handle of a shared absent node: no node is freed; the record counts the handle
// off, and the document is let go when its last handle is.
struct KeepDocument {
    SharedAbsentNode* record;
    std::shared_ptr<TXMLDocument> document;
    void operator()(TXMLNode*)
    {
        // The record of a shared list lies in the document's arena, so the count goes down before
        // the document is let go; in the other order this could write to freed memory.
        --record->holders;
        document.reset();
    }
};

// Set once the thread's kept blocks are freed, for a handle let go later in the thread's exit.
thread_local bool handleBlocksGone = false;

// The control blocks of those handles: each hand-out makes one, freed with the handle's last copy,
// so that a few kept per thread serve every read of an absent member. They outlive any document.
class HandleBlocks {
public:
    HandleBlocks() = default;
    HandleBlocks(const HandleBlocks&) = delete;
    HandleBlocks& operator=(const HandleBlocks&) = delete;
    ~HandleBlocks()
    {
        for (int i = 0; i < count_; ++i)
            ::operator delete(blocks_[i]);
        // A plain bool has no destructor, so it can still be read after this object is gone. From
        // then on Take and Give go straight to operator new and delete and no longer touch the
        // destroyed store.
        handleBlocksGone = true;
    }

    static void* Take(std::size_t size)
    {
        if (!handleBlocksGone) {
            HandleBlocks& kept = Kept();
            // A kept block serves only a request of exactly its size; anything else is newly
            // allocated.
            if (kept.count_ > 0 && kept.size_ == size)
                return kept.blocks_[--kept.count_];
        }
        return ::operator new(size);
    }

    // The block joins the store of the thread that lets the handle go, whichever thread took it.
    // That works because blocks come from the global operator new.
    static void Give(void* block, std::size_t size) noexcept
    {
        if (!handleBlocksGone) {
            HandleBlocks& kept = Kept();
            // An empty store adopts the size of the next block, so it holds one size at a time.
            // With three blocks of 64 bytes kept, one of 80 is deleted; once those three are taken
            // again, an 80 is kept. Blocks beyond kKept are deleted.
            if (kept.count_ == 0)
                kept.size_ = size;
            if (kept.size_ == size && kept.count_ < kKept) {
                kept.blocks_[kept.count_++] = block;
                return;
            }
        }
        ::operator delete(block);
    }

private:
    static constexpr int kKept = 8;
    static HandleBlocks& Kept()
    {
        // Made at the thread's first use. Callers test handleBlocksGone first, since the object
        // must not be reached after its destructor has run.
        thread_local HandleBlocks kept;
        return kept;
    }

    // Only the first count_ entries are valid, and size_ has a meaning only while count_ is above
    // zero.
    void* blocks_[kKept] = {};
    int count_ = 0;
    std::size_t size_ = 0;
};

// std::shared_ptr rebinds the allocator to the type of its control block, which needs the
// converting constructor. It has no state, so one instance may release what another allocated, as
// operator== declares.
template <class T>
struct HandleBlockAllocator {
    using value_type = T;
    HandleBlockAllocator() = default;
    template <class U>
    HandleBlockAllocator(const HandleBlockAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(HandleBlocks::Take(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) noexcept { HandleBlocks::Give(block, n * sizeof(T)); }
    friend bool operator==(const HandleBlockAllocator&, const HandleBlockAllocator&) { return true; }
};

}

// Each handle has a control block of its own, which no weak reference keeps: the last copy of it
// frees it at once.
IXMLNode SharedAbsentNode::Hand(TXMLDocument& document)
{
    // The count goes up before the pointer is made: if the control block cannot be allocated,
    // shared_ptr calls the deleter, which takes the count down again.
    ++holders;
    return IXMLNode(node, KeepDocument{this, document.shared_from_this()}, HandleBlockAllocator<TXMLNode>());
}

void TXMLNode::SetReadOnly(bool readOnly)
{
    // A shared absent node can be moved to another host. Unless it is bound to this one first, the
    // flag would go along and turn up in reads elsewhere.
    Settle();
    readOnly_ = readOnly;
}

xmlNode* TXMLNode::GetDOMNode() const
{
    // The document builds its tree before a raw node leaves the class; GetXML and PrepareWrite do
    // the same before libxml2 functions work on it.
    document_->BuildTreeOf(dom_);
    return dom_;
}

IXMLDocument TXMLNode::GetOwnerDocument() const
{
    return document_->shared_from_this();
}

std::string TXMLNode::GetNodeName() const
{
    // libxml2 calls these nodes "text" and "comment" itself, so the DOM names are supplied here. A
    // processing instruction falls through and gives its target.
    switch (dom_->type) {
    case XML_TEXT_NODE:
        return "#text";
    case XML_CDATA_SECTION_NODE:
        return "#cdata-section";
    case XML_COMMENT_NODE:
        return "#comment";
    default:
        break;
    }
    return QualifiedName(dom_);
}

std::string TXMLNode::GetLocalName() const
{
    if (dom_->type != XML_ELEMENT_NODE && dom_->type != XML_ATTRIBUTE_NODE)
        return GetNodeName();
    return std::string(dom::View(dom_->name));
}

std::string TXMLNode::GetPrefix() const
{
    return std::string(dom::PrefixOf(dom_));
}

std::string TXMLNode::GetNamespaceURI() const
{
    // In a look-up an empty namespace matches elements of any namespace, so an empty result passed
    // on to FindChildElement widens the search rather than failing it.
    if (dom_->type != XML_ELEMENT_NODE && dom_->type != XML_ATTRIBUTE_NODE)
        return "";
    return std::string(dom::NamespaceOf(dom_));
}

TNodeType TXMLNode::GetNodeType() const
{
    switch (dom_->type) {
    case XML_ELEMENT_NODE:
        return TNodeType::ntElement;
    case XML_ATTRIBUTE_NODE:
        return TNodeType::ntAttribute;
    case XML_TEXT_NODE:
        return TNodeType::ntText;
    case XML_CDATA_SECTION_NODE:
        return TNodeType::ntCData;
    case XML_COMMENT_NODE:
        return TNodeType::ntComment;
    case XML_PI_NODE:
        return TNodeType::ntProcessingInstr;
    default:
        return TNodeType::ntOther;
    }
}

TXMLNodeList TXMLNode::GetChildNodes()
{
    // The list holds a handle of this node and no copy of its children, so it counts and indexes
    // the DOM as it is at each call.
    return TXMLNodeList(Handle(this), false);
}

TXMLNodeList TXMLNode::GetAttributeNodes()
{
    return TXMLNodeList(Handle(this), true);
}

IXMLNode TXMLNode::GetParentNode()
{
    return Handle(parent_);
}

IXMLNode TXMLNode::NextSibling()
{
    // libxml2 chains the attributes of an element through next as well, but they are not siblings
    // here, so an attribute gives null.
    if (!dom_->next || dom_->type == XML_ATTRIBUTE_NODE)
        return nullptr;
    // The sibling is a child of the same parent, whose table and registrations choose its class.
    // Without a parent object there is nothing to choose from, and no class is given.
    return Handle(parent_ ? parent_->Wrap(dom_->next) : document_->Wrap(dom_->next, nullptr, nullptr));
}

IXMLNode TXMLNode::PreviousSibling()
{
    if (!dom_->prev || dom_->type == XML_ATTRIBUTE_NODE)
        return nullptr;
    return Handle(parent_ ? parent_->Wrap(dom_->prev) : document_->Wrap(dom_->prev, nullptr, nullptr));
}

bool TXMLNode::GetHasChildNodes() const
{
    return dom_->children != nullptr;
}

bool TXMLNode::GetIsTextElement() const
{
    return dom_->type == XML_ELEMENT_NODE && dom_->children && dom_->children == dom_->last &&
           IsTextLike(dom_->children);
}

std::string TXMLNode::GetText()
{
    // A text, comment or attribute gives its whole content. An element follows the single-text
    // rule, so nested elements throw instead of having their texts joined.
    if (dom_->type != XML_ELEMENT_NODE)
        return ValueOf(dom_);
    return TextOf(dom_);
}

void TXMLNode::SetText(const std::string& value)
{
    // This must come before dom_ is looked at: on an absent node dom_ is still the placeholder,
    // and PrepareWrite replaces it with the inserted node.
    PrepareWrite();
    if (dom_->type == XML_ATTRIBUTE_NODE) {
        // The value is set through the parent element. xmlSetNsProp changes an existing attribute
        // of that name and namespace in place, so dom_ stays valid.
        xmlSetNsProp(dom_->parent, dom_->ns, dom_->name, BAD_CAST value.c_str());
        // Text and attribute writes report false; inserting an element, removing an item and
        // Materialize report true.
        document_->Changed(false);
        return;
    }
    if (dom_->type != XML_ELEMENT_NODE) {
        xmlNodeSetContent(dom_, BAD_CAST value.c_str());
        document_->Changed(false);
        return;
    }
    if (!dom_->children) {
        // An empty element gets a text child of its own, even for an empty value. Calling
        // xmlNodeSetContent on the element itself would take "&" as the start of an entity
        // reference.
        Link(dom_, nullptr, NewText(dom_->doc, value));
        document_->Changed(false);
        return;
    }
    if (dom_->children == dom_->last && IsTextLike(dom_->children)) {
        // Only the content of the single child is replaced, so a CDATA section remains one.
        xmlNodeSetContent(dom_->children, BAD_CAST value.c_str());
        document_->Changed(false);
        return;
    }
    throw EXMLDocError("O elemento \"" + GetNodeName() + "\" não contém um único nó de texto");
}

std::string TXMLNode::GetNodeValue()
{
    return GetText();
}

void TXMLNode::SetNodeValue(const std::string& value)
{
    SetText(value);
}

xmlNode* TXMLNode::FindAttribute(std::string_view name) const
{
    // xmlAttr begins with the same fields as xmlNode up to ns, and Matches reads nothing past
    // them, which is what makes the cast work. The empty namespace matches any, so "id" also finds
    // x:id, and the first match in order wins.
    for (xmlAttr* attribute = FirstAttribute(dom_); attribute; attribute = attribute->next)
        if (dom::Matches(reinterpret_cast<xmlNode*>(attribute), name, ""))
            return reinterpret_cast<xmlNode*>(attribute);
    return nullptr;
}

std::string TXMLNode::GetAttribute(const std::string& name) const
{
    const xmlNode* attribute = FindAttribute(name);
    // An absent attribute reads as empty whatever the options are, while AttributeText may throw.
    // HasAttribute tells an absent one from an empty one.
    return attribute ? ValueOf(attribute) : "";
}

bool TXMLNode::HasAttribute(const std::string& name) const
{
    return FindAttribute(name) != nullptr;
}

void TXMLNode::SetAttribute(const std::string& name, const std::string& value)
{
    PrepareWrite();
    // xmlSetProp splits a qualified name: "x:id" goes into the namespace bound to x if that prefix
    // is in scope on the element.
    xmlSetProp(dom_, BAD_CAST name.c_str(), BAD_CAST value.c_str());
    document_->Changed(false);
}

std::string TXMLNode::GetChildValue(const std::string& name)
{
    return ChildText(name.c_str(), nullptr);
}

void TXMLNode::SetChildValue(const std::string& name, const std::string& value)
{
    SetChildText(name.c_str(), nullptr, value);
}

IXMLNode TXMLNode::AddChild(const std::string& tag, const std::string& namespaceURI)
{
    // An empty namespace means the one of this node, and -1 appends the element as the last one.
    return Handle(InsertNewElement(tag, namespaceURI.empty() ? GetNamespaceURI() : namespaceURI, -1));
}

std::string TXMLNode::GetXML() const
{
    document_->BuildTreeOf(dom_);
    xmlBuffer* buffer = xmlBufferCreate();
    // Level 0 and format 0 add no whitespace: indentation in the result comes from text nodes that
    // are in the tree.
    xmlNodeDump(buffer, dom_->doc, dom_, 0, 0);
    std::string text(dom::View(xmlBufferContent(buffer)));
    xmlBufferFree(buffer);
    return text;
}

void TXMLNode::RegisterChildNode(const std::string& tag, const ClassInfo& cls, const std::string& namespaceURI)
{
    TXMLNode* owner = owner_;
    // Registrations hang on the owner, also when made through a list. A shared owner could move to
    // another host and take them along, so it is bound to its place first.
    owner->Settle();
    const std::string ns = namespaceURI.empty() ? owner->GetNamespaceURI() : namespaceURI;
    auto& registrations = document_->registrations_;
    // Owner, tag and namespace form the key. Registering the same key again replaces the class, so
    // there is one entry per key and RegisteredClass can stop at its first hit.
    auto same = std::find_if(registrations.begin(), registrations.end(), [&](const TXMLDocument::Registration& r) {
        return r.owner == owner && r.tag == tag && r.namespaceURI == ns;
    });
    if (same != registrations.end())
        same->cls = &cls;
    else
        registrations.push_back({owner, tag, ns, &cls});
    // Children already made are made again, with the classes now registered.
    for (xmlNode* child = owner->dom_->children; child; child = child->next) {
        // The _private field of a child points at its node object. Clearing it makes the next
        // look-up build a new one; objects made under another parent are left alone.
        auto* made = static_cast<TXMLNode*>(child->_private);
        if (made && made->parent_ == owner)
            child->_private = nullptr;
    }
    // Absent nodes were given their classes before this registration too, so the list is dropped
    // and later reads make them again.
    owner->firstAbsent_ = nullptr;
    // Version 0 marks the slot table as not filled, as in MoveTo, so the next member read indexes
    // the children again.
    owner->slotsVersion_ = 0;
}

IXMLNodeCollection TXMLNode::CreateCollection(const ClassInfo& cls, const std::string& itemTag,
                                              const std::string& itemNamespaceURI)
{
    TXMLNodeCollection* collection = MakeCollection(cls, itemTag, itemNamespaceURI);
    if (!itemNamespaceURI.empty()) {
        // itemNamespaceURI_ refers to text held elsewhere, and the caller's string may be gone
        // after this call. The collection therefore keeps a copy and points at that.
        collection->ownNamespaceURI_ = itemNamespaceURI;
        collection->itemNamespaceURI_ = collection->ownNamespaceURI_;
    }
    return std::shared_ptr<TXMLNodeCollection>(document_->shared_from_this(), collection);
}

TXMLNodeCollection* TXMLNode::MakeCollection(const ClassInfo& cls, std::string_view itemTag,
                                             std::string_view itemNamespaceURI)
{
    // Making and listing are separate steps because SharedList needs a collection that is not yet
    // among its host's fields; Settle adds that one later.
    TXMLNodeCollection* collection = NewCollection(cls, itemTag, itemNamespaceURI);
    owner_->AddField(collection);
    return collection;
}

TXMLNodeCollection* TXMLNode::NewCollection(const ClassInfo& cls, std::string_view itemTag,
                                            std::string_view itemNamespaceURI)
{
    TXMLNode* owner = owner_;
    owner->Settle();
    // A collection has no element of its own: it views the host's, with the host as its parent.
    const NodeInit init{document_, owner->dom_, owner, &cls};
    TXMLNode* made = document_->Adopt(cls.create, init);
    // Only collections are destroyed with the document's content.
    if (!made->destroyed_)
        throw EIntfCastError();
    // The cast rests on the test above: destroyed_ is set by the constructor of TXMLNodeCollection
    // and so serves as a type check.
    auto* collection = static_cast<TXMLNodeCollection*>(made);
    document_->Track(collection);
    collection->generation_ = owner->generation_;
    // Replaces the constructor's default of the node owning itself, so that look-ups and the
    // read-only check reach the host.
    collection->owner_ = owner;
    collection->itemTag_.assign(itemTag);
    collection->itemNamespaceURI_ = ItemNamespace(owner->dom_, itemNamespaceURI);
    collection->itemClass_ = cls.itemClass;
    return collection;
}

void TXMLNode::AddField(TXMLNodeCollection* collection)
{
    // Walks the links themselves, so an empty chain needs no special case, and appends at the end:
    // MemberListAs meets the fields in the order they were added.
    TXMLNodeCollection** last = &firstField_;
    while (*last)
        last = &(*last)->nextField_;
    *last = collection;
}

std::string TXMLNode::AttributeText(const char* name)
{
    if (const xmlNode* attribute = FindAttribute(name))
        return ValueOf(attribute);
    // With doNodeAutoCreate an absent attribute reads as empty and nothing is created; without it
    // the same read throws.
    if (!(document_->Options & doNodeAutoCreate))
        throw EXMLDocError(NodeNotFound(name));
    return "";
}

void TXMLNode::SetAttributeText(const char* name, const std::string& value)
{
    SetAttribute(name, value);
}

// Text children are read straight from the DOM: no node object for them, none for an absent one.
std::string TXMLNode::ChildText(const char* tag, const char* namespaceURI)
{
    if (const xmlNode* found = FindChildElement(tag, ChildNamespace(namespaceURI)))
        return TextOf(found);
    if (!(document_->Options & doNodeAutoCreate))
        throw EXMLDocError(NodeNotFound(tag));
    return "";
}

void TXMLNode::SetChildText(const char* tag, const char* namespaceURI, const std::string& value)
{
    // LookUpChild gives either the existing child or an absent node, and SetText on the latter
    // inserts it together with its absent ancestors.
    LookUpChild(tag, ChildNamespace(namespaceURI))->SetText(value);
}

IXMLNode TXMLNode::ChildNode(const char* tag, const char* namespaceURI)
{
    return Handle(LookUpChild(tag, ChildNamespace(namespaceURI)));
}

namespace {

TXMLNode* Checked(TXMLNode* node, const ClassInfo& cls)
{
    // Classes are compared by the address of their ClassInfo, so the match is exact: a node of a
    // derived class with a ClassInfo of its own does not pass.
    if (node->GetClassInfo() != &cls)
        throw EIntfCastError();
    return node;
}

}

namespace {

bool SameName(const xmlChar* name, const char* tag)
{
    // Stops at the first difference or at the end of name; the last comparison is true only if
    // both have ended. "ab" against "abc" ends with 0 against 'c' and fails.
    while (*name && *name == static_cast<xmlChar>(*tag)) {
        ++name;
        ++tag;
    }
    return *name == static_cast<xmlChar>(*tag);
}

}

// One pass over the children: the table lists the members in document order, so each child's
// member is looked for from the one after the last found.
[[gnu::noinline]] void TXMLNode::IndexMembers()
{
    const std::size_t count = info_->memberCount;
    // The table is allocated once per node from the document and refilled in place after later
    // changes.
    if (!slots_)
        slots_ = static_cast<xmlNode**>(AllocateNode(*document_, count * sizeof(xmlNode*), alignof(xmlNode*)));
    std::fill_n(slots_, count, nullptr);
    // Records the structure these slots were filled under, so MemberSlot calls here again only
    // when the version has moved on.
    slotsVersion_ = document_->structureVersion_;
    MemberCursor cursor;
    // The parse laid out the element children of the read tree, which are read without visiting the other children.
    std::span<const ChildEntry> children;
    if (ReadTree::ElementChildren(dom_, children, cursor.ownNamespace)) {
        for (const ChildEntry& child : children)
            if (IndexNamedChild(child, cursor))
                // The member is read next: it, its text and its first descendants lie together.
                for (int line : {0, 1, 2, 3})
                    __builtin_prefetch(reinterpret_cast<const char*>(child.element) + 64 * line);
        return;
    }
    // The way for children that were not laid out by the parse. Prefetching is a mere hint, so the
    // addresses ahead are not dereferenced, even where they lie past the allocation.
    for (xmlNode* child = dom_->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        // Siblings lie in document order: the memory just after the element (its text, its first
        // descendants) and ahead of it is asked for before it is read.
        for (int line : {1, 2, 3, 32, 33, 34, 35, 36, 37})
            __builtin_prefetch(reinterpret_cast<const char*>(child) + 64 * line);
        IndexChild(child->name, child, cursor);
    }
}

// The member after the last found most often takes the next child; else a name of the parser's
// dictionary tells its member at once. No other member has the tag: the child takes that slot or none.
bool TXMLNode::IndexNamedChild(const ChildEntry& child, MemberCursor& cursor)
{
    // Catches just the repeats of the name that last took a slot, such as the second and later
    // items of a list. Other repeats are stopped below, where the slot is already filled.
    if (child.name == cursor.previous)
        return false;
    const std::size_t expected = cursor.next;
    const Member& next = info_->members[expected];
    // With members a, b, c and slot 0 just taken by a, a child b is settled by one comparison with
    // member 1. If c comes instead, that fails and NamedMember gives 2.
    const std::size_t m = IndexedMember(next) && SameName(child.name, next.tag)
                              ? expected
                              : document_->NamedMember(*info_, child.name);
    return m != TXMLDocument::kNoNamedMember && !slots_[m] && TakeSlot(m, child.name, child.element, cursor);
}

bool TXMLNode::IndexChild(const xmlChar* name, xmlNode* child, MemberCursor& cursor)
{
    // A member keeps the first element of its name: more of the name last found are passed at once.
    if (name == cursor.previous)
        return false;
    const std::size_t count = info_->memberCount;
    for (std::size_t k = 0; k < count; ++k) {
        // Goes once round the table from the cursor: with four members and next at 3, the order is
        // 3, 0, 1, 2.
        const std::size_t m = cursor.next + k < count ? cursor.next + k : cursor.next + k - count;
        const Member& member = info_->members[m];
        // When TakeSlot refuses a child for its namespace, the search goes on, since a later
        // member may have the same tag in another namespace.
        if (IndexedMember(member) && !slots_[m] && SameName(name, member.tag) && TakeSlot(m, name, child, cursor))
            return true;
    }
    return false;
}

// A list's items are told apart by their collection; its slot only says where they can begin.
bool TXMLNode::TakeSlot(std::size_t m, const xmlChar* name, xmlNode* child, MemberCursor& cursor)
{
    const Member& member = info_->members[m];
    // A child in this element's own namespace declaration is in the namespace its members are looked up in.
    const bool own = !member.ns && owner_ == this && (cursor.ownNamespace || child->ns == dom_->ns);
    // A list member takes its slot by name alone, so a filled slot does not prove that the list
    // has an item: ItemOf still judges namespace and class.
    if (member.kind != MemberKind::List && !own && !InNamespace(child, ChildNamespace(member.ns)))
        return false;
    slots_[m] = child;
    cursor.previous = name;
    // After the last member the cursor goes back to 0, so next always is an index within the
    // table.
    cursor.next = m + 1 < info_->memberCount ? m + 1 : 0;
    return true;
}

inline xmlNode* TXMLNode::MemberSlot(std::size_t member)
{
    // Slots are raw pointers into the tree and hold only for the structure they were filled under.
    // After this check a null slot means that no element was found for the member.
    if (slotsVersion_ != document_->structureVersion_) [[unlikely]]
        IndexMembers();
    return slots_[member];
}

std::string TXMLNode::MemberText(std::size_t member)
{
    if (const xmlNode* found = MemberSlot(member))
        return TextOf(found);
    if (!(document_->Options & doNodeAutoCreate))
        throw EXMLDocError(NodeNotFound(info_->members[member].tag));
    return "";
}

TXMLNode* TXMLNode::MemberNodeAs(std::size_t member, const ClassInfo& cls)
{
    const Member& declared = info_->members[member];
    // Most documents register no class: the member's own serves, whatever its namespace.
    const bool registered = !document_->registrations_.empty();
    if (xmlNode* found = MemberSlot(member)) {
        // Registrations are looked up only if the document has some; otherwise the requested class
        // is used as it is.
        const ClassInfo* made = registered ? owner_->RegisteredClass(declared.tag, ChildNamespace(declared.ns), &cls)
                                           : &cls;
        return Checked(document_->Wrap(found, owner_, made), cls);
    }
    if (!(document_->Options & doNodeAutoCreate))
        throw EXMLDocError(NodeNotFound(declared.tag));
    const std::string_view namespaceURI = ChildNamespace(declared.ns);
    xmlNode* placeholder = document_->MemberPlaceholder(declared.tag, namespaceURI);
    // Most hosts hold no absent node of their own and no registration changes a class: the shared one serves.
    TXMLNode* host = owner_;
    // A host with absent nodes of its own must have them searched first, which AbsentOn does.
    // Going straight to the shared node could give one name two objects, and a write through one
    // would not reach the other.
    if (!host->shared_ && !host->firstAbsent_ && !registered)
        if (TXMLNode* shared = host->SharedAbsent(placeholder, &cls))
            return Checked(shared, cls);
    return Checked(AbsentOn(placeholder, declared.tag, namespaceURI, &cls, false), cls);
}

// The lists of the class's table are made on first use.
TXMLNode* TXMLNode::MemberListAs(std::size_t member, const ClassInfo& cls)
{
    const Member& declared = owner_->info_->members[member];
    // A list from the table is found by its member index. One made with CreateCollection has no
    // index and serves the member if its item tag is the same, so the two do not exist side by
    // side.
    for (TXMLNodeCollection* field = owner_->firstField_; field; field = field->nextField_)
        if (field->member_ == member ||
            (field->member_ == TXMLNodeCollection::kNoMember && field->itemTag_ == declared.tag))
            return Checked(field, cls);
    // Null means that the shared list cannot serve this host now; the host then gets a list of its
    // own, which the loop above finds the next time.
    if (TXMLNode* shared = owner_->SharedList(member))
        return Checked(shared, cls);
    TXMLNodeCollection* list = owner_->MakeCollection(*declared.cls, declared.tag, declared.ns ? declared.ns : "");
    list->member_ = member;
    return Checked(list, cls);
}

// Most hosts of a list member hold no item of it: one list of the document serves them in turn.
TXMLNode* TXMLNode::SharedList(std::size_t member)
{
    // An absent host is excluded because Materialize gives it another element and updates only the
    // lists among its fields, where a shared list is not.
    if (absent_ || shared_ || !document_->registrations_.empty() || MemberSlot(member))
        return nullptr;
    const Member& declared = info_->members[member];
    // The cell is keyed by the address of the member's declaration, so hosts of one class share a
    // list per member and different members never do.
    SharedAbsentNode** cell = document_->sharedLists_.Find(&declared, nullptr, [this] {
        return new (document_->arena_.Allocate(sizeof(SharedAbsentNode*), alignof(SharedAbsentNode*)))
            SharedAbsentNode*(nullptr);
    });
    SharedAbsentNode* record = *cell;
    auto* list = static_cast<TXMLNodeCollection*>(record ? record->node : nullptr);
    // Live handles still see the list at its former host, so it must not be moved. For the same
    // host it is handed out again whatever the count.
    if (list && list->owner_ != this && record->holders != 0)
        return nullptr;
    if (!list) {
        // A record whose list settled still counts the handles of that list: the new one gets its own.
        record = new (document_->arena_.Allocate(sizeof(SharedAbsentNode), alignof(SharedAbsentNode)))
            SharedAbsentNode{};
        // Made without being added to the fields of this host, since the next host may take it
        // over.
        list = NewCollection(*declared.cls, declared.tag, declared.ns ? declared.ns : "");
        list->member_ = member;
        list->shared_ = record;
        record->node = list;
        *cell = record;
    }
    // Returns at once for a list just made here; an older one is moved over from its former host.
    list->MoveTo(this);
    return list;
}

std::shared_ptr<TXMLDocument> TXMLNode::Keeper() const
{
    return document_->shared_from_this();
}

namespace {

TXMLNode* ItemAt(const std::vector<TXMLNode*>& items, int index)
{
    // With three items the valid indexes are 0 to 2; both -1 and 3 throw.
    if (index < 0 || index >= static_cast<int>(items.size()))
        throw EXMLDocError(ListIndexOutOfBounds(index));
    return items[static_cast<std::size_t>(index)];
}

}

// The typed accessors hand out a handle of their own: none is made here.
TXMLNode* TXMLNodeCollection::ItemAs(int index, const ClassInfo& cls)
{
    return Checked(ItemAt(Items(), index), cls);
}

TXMLNode* TXMLNodeCollection::AddItemAs(int position, const ClassInfo& cls)
{
    // The pointer outlives the temporary handle because the node belongs to the document, not to
    // the handle.
    return Checked(AddItem(position).get(), cls);
}

void TXMLNodeCollection::MoveTo(TXMLNode* host)
{
    // The owner alone is not enough to go by: the same host may meanwhile have another element or
    // generation.
    if (owner_ == host && generation_ == host->generation_ && dom_ == host->dom_)
        return;
    dom_ = host->dom_;
    parent_ = host;
    owner_ = host;
    generation_ = host->generation_;
    // The host's element is passed as its own parent, so the namespace text the host has already
    // measured is reused.
    SetNamespace(ElementNamespace(host->dom_, host->dom_, host->Namespace()));
    // member_ is an index into the host's table, so the host must be of the class that declared
    // this list. SharedList sees to that by keying its cells on the declaration.
    const char* declared = host->info_->members[member_].ns;
    itemNamespaceURI_ = ItemNamespace(host->dom_, declared ? declared : "");
    // Slots and items describe the former host even if the structure version is unchanged, so both
    // caches are dropped explicitly.
    slotsVersion_ = 0;
    itemsBuilt_ = false;
}

// A later registration of the same tag and namespace replaces the class.
const ClassInfo* TXMLNode::RegisteredClass(std::string_view tag, std::string_view namespaceURI,
                                           const ClassInfo* cls) const
{
    // Tag and namespace are compared as exact text here, unlike in ClassFor, where Matches also
    // accepts a qualified name and ignores ASCII case in the namespace.
    for (const TXMLDocument::Registration& registration : document_->registrations_)
        if (registration.owner == this && registration.tag == tag && registration.namespaceURI == namespaceURI)
            return registration.cls;
    return cls;
}

const ClassInfo* TXMLNode::ClassFor(xmlNode* child) const
{
    if (child->type != XML_ELEMENT_NODE)
        return nullptr;
    // The class table is asked before the registrations, so a registration for a tag outside the
    // table counts only if no member with a class matches the child.
    if (info_) {
        const std::string_view own = Namespace();
        for (std::size_t i = 0; i < info_->memberCount; ++i) {
            const Member& member = info_->members[i];
            // Node and Items members name the class of the element itself, a List member that of
            // its collection, whose item class is wanted. Other kinds give null and are passed
            // over.
            const ClassInfo* cls = member.kind == MemberKind::Node || member.kind == MemberKind::Items ? member.cls
                                   : member.kind == MemberKind::List ? member.cls->itemClass
                                                                     : nullptr;
            const std::string_view ns = member.ns ? std::string_view(member.ns) : own;
            // Even on a table match a registration under the same tag and namespace wins over the
            // declared class.
            if (cls && dom::Matches(child, member.tag, ns))
                return RegisteredClass(member.tag, ns, cls);
        }
    }
    for (const TXMLDocument::Registration& registration : document_->registrations_)
        if (registration.owner == this && dom::Matches(child, registration.tag, registration.namespaceURI))
            return registration.cls;
    return nullptr;
}

TXMLNode* TXMLNode::Wrap(xmlNode* child)
{
    // An object already made for this child is returned again, so repeated reads meet in one
    // object and its class is not worked out anew.
    if (TXMLNode* made = document_->Made(child, owner_))
        return made;
    return document_->Wrap(child, owner_, owner_->ClassFor(child));
}

xmlNode* TXMLNode::FindChildElement(std::string_view tag, std::string_view namespaceURI) const
{
    // Most children differ in their local name: that test comes first, once the tag is known to be unqualified.
    const bool qualified = tag.find(':') != std::string_view::npos;
    // A qualified tag such as "p:item" would never equal a local name, so for it the quick test is
    // skipped and Matches decides alone. The first match in document order is returned.
    for (xmlNode* child = dom_->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && (qualified || NameIs(child->name, tag)) &&
            dom::Matches(child, tag, namespaceURI))
            return child;
    return nullptr;
}

TXMLNode* TXMLNode::LookUpChild(std::string_view tag, std::string_view namespaceURI, const ClassInfo* cls)
{
    xmlNode* found = FindChildElement(tag, namespaceURI);
    if (!found && !(document_->Options & doNodeAutoCreate))
        throw EXMLDocError(NodeNotFound(std::string(tag)));
    if (!found)
        return Absent(tag, namespaceURI, cls, false);
    // Without a requested class the table and registrations of the owner decide; with one, only a
    // registration can replace it.
    if (!cls)
        return Wrap(found);
    return document_->Wrap(found, owner_, owner_->RegisteredClass(tag, namespaceURI, cls));
}

// The same node for every read of the same absent name, so that a chain of reads
// and the write that ends it meet in one object.
TXMLNode* TXMLNode::Absent(std::string_view tag, std::string_view namespaceURI, const ClassInfo* cls, bool attribute)
{
    // The placeholder is looked up by local part and namespace, so "p:item" and "item" in one
    // namespace lead to the same absent node.
    return AbsentOn(document_->Placeholder(attribute, LocalPart(tag), namespaceURI), tag, namespaceURI, cls, attribute);
}

TXMLNode* TXMLNode::AbsentOn(xmlNode* placeholder, std::string_view tag, std::string_view namespaceURI,
                             const ClassInfo* cls, bool attribute)
{
    TXMLNode* host = owner_;
    // The absent node will hang on this host. If the host is itself shared, it is bound to its
    // place first, or it could move away with its descendants.
    host->Settle();
    // Placeholders stand for names, so comparing pointers is enough to find the node this host
    // already has for the name.
    for (TXMLNode* node = host->firstAbsent_; node; node = node->nextAbsent_)
        if (node->dom_ == placeholder)
            return node;
    // Attributes have no class. An element uses the requested class or its registered replacement,
    // else whatever ClassFor finds for the placeholder as if it were a real child.
    const ClassInfo* made = attribute ? nullptr
                            : cls     ? host->RegisteredClass(tag, namespaceURI, cls)
                                      : host->ClassFor(placeholder);
    if (!attribute)
        if (TXMLNode* shared = host->SharedAbsent(placeholder, made))
            return shared;
    TXMLNode* node = document_->Make(placeholder, host, made);
    node->absent_ = true;
    // The first of its placeholder becomes the shared one; the others are their host's own.
    if (!attribute && document_->Share(node))
        return node;
    // Only nodes private to this host enter the chain; a shared one joins it when Settle is
    // called.
    node->nextAbsent_ = host->firstAbsent_;
    host->firstAbsent_ = node;
    return node;
}

TXMLNode* TXMLNode::SharedAbsent(xmlNode* placeholder, const ClassInfo* cls)
{
    // On a placeholder _private holds the sharing record, while on an inserted element it holds
    // the node object itself. The two must not be confused when casting.
    auto* shared = static_cast<SharedAbsentNode*>(placeholder->_private);
    TXMLNode* node = shared ? shared->node : nullptr;
    // The shared node serves only with the same class and generation. If another parent has it and
    // handles are still out, moving it would change what they point to, so null is returned.
    if (!node || node->info_ != cls || node->generation_ != generation_ ||
        (node->parent_ != this && shared->holders != 0))
        return nullptr;
    // Taking the node over is just this change of parent: a later write through it will insert
    // under the present host.
    node->parent_ = this;
    return node;
}

void TXMLNode::Settle()
{
    // Binds a shared node to its current host for good. It is called before something is stored on
    // the node or hung from it, and before it is inserted; on other nodes it does nothing.
    if (!shared_)
        return;
    // The record lets go of the node, so the next host gets another. Handles given out earlier
    // keep pointing at this node and still count off on the record.
    shared_->node = nullptr;
    shared_ = nullptr;
    // only collections are destroyed with the document's content: a list joins its host's lists
    if (destroyed_)
        return parent_->AddField(static_cast<TXMLNodeCollection*>(this));
    // From here on reads of the same name on this host find the node in the chain.
    nextAbsent_ = parent_->firstAbsent_;
    parent_->firstAbsent_ = this;
}

// Inserts a node handed back for an absent name, its absent ancestors first.
void TXMLNode::Materialize()
{
    if (!absent_)
        return;
    // Must come before the chain is searched: it puts a shared node into the very chain from which
    // it is removed below.
    Settle();
    TXMLNode* host = parent_;
    // Recurses up through absent hosts. Writing c in a/b/c, with none of them present, inserts a,
    // then b, then c. A read-only host throws here, before this node is taken out of the chain.
    host->PrepareWrite();
    for (TXMLNode** link = &host->firstAbsent_; *link; link = &(*link)->nextAbsent_)
        if (*link == this) {
            *link = nextAbsent_;
            break;
        }
    const xmlNode* placeholder = dom_;
    xmlNode* real;
    if (placeholder->type == XML_ATTRIBUTE_NODE) {
        // The attribute may have been set through its element since this node was handed out; the
        // existing one is then adopted instead of being reset to empty.
        real = host->FindAttribute(dom::View(placeholder->name));
        if (!real)
            real = reinterpret_cast<xmlNode*>(xmlSetProp(host->dom_, placeholder->name, BAD_CAST ""));
    } else {
        // Created without a namespace, as PlaceElement chooses the declaration to use from what is
        // in scope at the host.
        real = xmlNewDocNode(host->dom_->doc, nullptr, placeholder->name, nullptr);
        host->PlaceElement(real, std::string(dom::NamespaceOf(placeholder)), -1);
    }
    // Ties the object to its new element, so handles already given out stay valid and later
    // look-ups find this object rather than make a second.
    real->_private = this;
    dom_ = real;
    if (real->type == XML_ELEMENT_NODE)
        SetNamespace(dom::NamespaceOf(real));
    // The node's lists view its element.
    for (TXMLNodeCollection* field = firstField_; field; field = field->nextField_)
        field->dom_ = real;
    absent_ = false;
    // Reported last, once object and element agree, because the slots of the host do not know the
    // new node yet.
    document_->Changed(true);
}

TXMLNode* TXMLNode::InsertNewElement(std::string_view qualifiedTag, std::string_view uri, int position)
{
    PrepareWrite();
    // A prefix in the tag is dropped: the prefix written is that of the namespace declaration
    // PlaceElement picks.
    const std::string local(LocalPart(qualifiedTag));
    xmlNode* element = xmlNewDocNode(dom_->doc, nullptr, BAD_CAST local.c_str(), nullptr);
    PlaceElement(element, std::string(uri), position);
    document_->Changed(true);
    return Wrap(element);
}

void TXMLNode::PlaceElement(xmlNode* element, const std::string& namespaceURI, int position)
{
    xmlDoc* doc = dom_->doc;
    if (!namespaceURI.empty()) {
        // The parent's own declaration is preferred, then another in scope with the same URI.
        // Failing both, doNamespaceDecl decides between a new declaration without prefix on the
        // element and a namespace obtained from the document. An empty URI leaves the element
        // without one.
        if (dom_->ns && SameNamespace(dom::NamespaceOf(dom_), namespaceURI))
            xmlSetNs(element, dom_->ns);
        else if (xmlNs* inScope = xmlSearchNsByHref(doc, dom_, BAD_CAST namespaceURI.c_str()))
            xmlSetNs(element, inScope);
        else if (document_->Options & doNamespaceDecl)
            xmlSetNs(element, xmlNewNs(element, BAD_CAST namespaceURI.c_str(), nullptr));
        else
            xmlSetNs(element, document_->UndeclaredNamespace(namespaceURI));
    }

    xmlNode* ref = nullptr;
    if (position >= 0) {
        // The position counts child nodes of every type. With whitespace, a, whitespace as
        // children, position 1 inserts before a; a position past the end leaves ref null and
        // appends.
        ref = dom_->children;
        for (int i = 0; ref && i < position; ++i)
            ref = ref->next;
    }
    if (document_->Options & doNodeAutoIndent) {
        // Under the root element depth is 1: the line before the child gets one indent and the one
        // before the closing tag none. One level deeper it is two and one.
        const int depth = Depth(dom_) + 1;
        std::string before = "\n", after = "\n";
        for (int i = 0; i < depth; ++i)
            before += document_->NodeIndentStr;
        for (int i = 0; i + 1 < depth; ++i)
            after += document_->NodeIndentStr;
        if (ref) {
            // The whitespace already in front of ref now indents the new element. The second Link
            // puts fresh indentation between the element and ref.
            Link(dom_, ref, element);
            Link(dom_, ref, NewText(doc, before));
        } else if (dom_->last && IsBlank(dom_->last)) {
            // The trailing whitespace keeps its place before the closing tag, so the new
            // indentation and element go in front of it and no second line break is added.
            xmlNode* closing = dom_->last;
            Link(dom_, closing, NewText(doc, before));
            Link(dom_, closing, element);
        } else {
            // There is no trailing whitespace to reuse, so both the line before the element and
            // the one before the closing tag are added.
            Link(dom_, nullptr, NewText(doc, before));
            Link(dom_, nullptr, element);
            Link(dom_, nullptr, NewText(doc, after));
        }
    } else {
        Link(dom_, ref, element);
    }
}

void TXMLNode::PrepareWrite()
{
    // The order matters: a read-only node throws before anything changes, the tree is built before
    // nodes are linked into it, and Materialize comes last because it replaces dom_.
    CheckWritable();
    document_->BuildTreeOf(dom_);
    Materialize();
}

void TXMLNode::CheckWritable() const
{
    // For a list this joins its own flag with that of its host; for other nodes the two are the
    // same flag.
    if (readOnly_ || owner_->readOnly_)
        throw EXMLDocError("O nó é somente leitura");
}

// The node list.

int TXMLNodeList::GetCount() const
{
    if (attributes_) {
        int count = 0;
        for (xmlAttr* attribute = FirstAttribute(owner_->dom_); attribute; attribute = attribute->next)
            ++count;
        return count;
    }
    return ChildCount(owner_->dom_);
}

IXMLNode TXMLNodeList::GetNode(int index) const
{
    // A negative index starts with null and so ends in the same exception as one past the end.
    xmlNode* node = index < 0 ? nullptr
                    : attributes_ ? reinterpret_cast<xmlNode*>(FirstAttribute(owner_->dom_))
                                  : owner_->dom_->children;
    for (int i = 0; node && i < index; ++i)
        node = node->next;
    if (!node)
        throw EXMLDocError(ListIndexOutOfBounds(index));
    // Attributes are wrapped without a class, while children go through Wrap, where the table and
    // registrations apply.
    return owner_->Handle(attributes_ ? owner_->document_->Wrap(node, owner_.get(), nullptr) : owner_->Wrap(node));
}

IXMLNode TXMLNodeList::GetNode(const std::string& name) const
{
    if (attributes_) {
        if (xmlNode* attribute = owner_->FindAttribute(name))
            return owner_->Handle(owner_->document_->Wrap(attribute, owner_.get(), nullptr));
        if (!(owner_->document_->Options & doNodeAutoCreate))
            throw EXMLDocError(NodeNotFound(name));
        // The attribute is not created by this read: the node returned is absent until something
        // is written through it.
        return owner_->Handle(owner_->Absent(name, "", nullptr, true));
    }
    return owner_->Handle(owner_->LookUpChild(name, owner_->owner_->GetNamespaceURI()));
}

IXMLNode TXMLNodeList::FindNode(const std::string& name) const
{
    // Unlike GetNode, a missing name gives null here, whatever the options, and no absent node is
    // made.
    if (attributes_) {
        xmlNode* attribute = owner_->FindAttribute(name);
        return attribute ? owner_->Handle(owner_->document_->Wrap(attribute, owner_.get(), nullptr)) : nullptr;
    }
    return FindNode(name, owner_->owner_->GetNamespaceURI());
}

IXMLNode TXMLNodeList::FindNode(const std::string& name, const std::string& namespaceURI) const
{
    xmlNode* found = owner_->FindChildElement(name, namespaceURI);
    return found ? owner_->Handle(owner_->Wrap(found)) : nullptr;
}

IXMLNode TXMLNodeList::First() const
{
    // An empty list gives null, where GetNode(0) would throw.
    return GetCount() ? GetNode(0) : nullptr;
}

IXMLNode TXMLNodeList::Last() const
{
    const int count = GetCount();
    return count ? GetNode(count - 1) : nullptr;
}

// Collections.

TXMLNodeCollection::TXMLNodeCollection(const NodeInit& init) : TXMLNode(init)
{
    // NewCollection and Settle rely on this flag before they cast a node to a collection.
    destroyed_ = true;
}

void TXMLNodeCollection::AfterConstruction()
{
    if (info_) {
        for (std::size_t i = 0; i < info_->memberCount; ++i) {
            const Member& member = info_->members[i];
            // The Items entry of a collection class describes its elements. Should a table have
            // several, the last one stays in effect.
            if (member.kind != MemberKind::Items)
                continue;
            itemTag_ = member.tag;
            itemClass_ = member.cls;
        }
    }
    itemNamespaceURI_ = dom_->type == XML_ELEMENT_NODE || dom_->type == XML_ATTRIBUTE_NODE ? dom::NamespaceOf(dom_)
                                                                                          : std::string_view();
}

TXMLNode* TXMLNodeCollection::ItemOf(xmlNode* child)
{
    if (child->type != XML_ELEMENT_NODE)
        return nullptr;
    // If neither tag nor child has a prefix, the name alone decides at this point. Otherwise local
    // name and namespace must both match, and the prefix itself is not compared: for the tag
    // "p:item", q:item passes if q is bound to the item namespace.
    const std::size_t colon = itemTag_.find(':');
    if (colon == std::string::npos && dom::PrefixOf(child).empty()) {
        if (!NameIs(child->name, itemTag_))
            return nullptr;
    } else {
        const std::string_view local = colon == std::string::npos ? std::string_view(itemTag_)
                                                                  : std::string_view(itemTag_).substr(colon + 1);
        if (dom::View(child->name) != local || !SameNamespace(dom::NamespaceOf(child), itemNamespaceURI_))
            return nullptr;
    }
    TXMLNode* item = document_->Made(child, owner_);
    if (!item)
        item = document_->Wrap(child, owner_, ItemClass(child));
    // A child of the right name but another class is left out of the list; a null itemClass_
    // accepts whatever class was found.
    return !itemClass_ || item->info_ == itemClass_ ? item : nullptr;
}

// The class ClassFor gives a child named as the items of a list of the host's table: no other member
// of the table has that tag, so only the namespace and the registrations decide.
const ClassInfo* TXMLNodeCollection::ItemClass(xmlNode* child) const
{
    if (member_ == kNoMember || !document_->registrations_.empty())
        return owner_->ClassFor(child);
    const Member& member = owner_->info_->members[member_];
    return InNamespace(child, member.ns ? std::string_view(member.ns) : owner_->Namespace()) ? itemClass_ : nullptr;
}

const std::vector<TXMLNode*>& TXMLNodeCollection::Items()
{
    // The returned reference is to the cache itself, so its contents are replaced by the first
    // call after a structure change. Callers should not hold it across writes.
    if (!itemsBuilt_ || itemsVersion_ != document_->structureVersion_) {
        items_.clear();
        // A list from the table starts at the first element of its name, and a null slot makes it
        // empty. A list without a member index has to look from the first child on.
        xmlNode* first = member_ == kNoMember ? owner_->dom_->children : owner_->MemberSlot(member_);
        std::span<const ChildEntry> children;
        if (ReadTree::ElementChildren(owner_->dom_, children))
            CollectItems(children, first);
        else
            for (xmlNode* child = first; child; child = child->next)
                if (TXMLNode* item = ItemOf(child))
                    items_.push_back(item);
        itemsBuilt_ = true;
        itemsVersion_ = document_->structureVersion_;
    }
    return items_;
}

// The element children the parse laid out, from the first the items can begin at (null: none);
// a child of another name is passed without being visited.
void TXMLNodeCollection::CollectItems(std::span<const ChildEntry> children, const xmlNode* first)
{
    if (!first)
        return;
    std::size_t at = 0;
    // The start may be a text or comment, which has no entry among the element children; the
    // search then begins at entry 0.
    if (first->type == XML_ELEMENT_NODE)
        while (at < children.size() && children[at].element != first)
            ++at;
    const std::string_view local = LocalPart(itemTag_);
    constexpr std::size_t kAhead = 8;
    for (; at < children.size(); ++at) {
        // The bound keeps the look-ahead within the span, so the last eight entries are read
        // without a prefetch.
        if (at + kAhead < children.size())
            __builtin_prefetch(children[at + kAhead].element);
        if (!NameIs(children[at].name, local))
            continue;
        if (TXMLNode* item = ItemOf(children[at].element))
            items_.push_back(item);
    }
}

int TXMLNodeCollection::GetCount()
{
    return static_cast<int>(Items().size());
}

IXMLNode TXMLNodeCollection::GetNode(int index)
{
    return Handle(ItemAt(Items(), index));
}

void TXMLNodeCollection::RemoveItem(TXMLNode* item)
{
    // A list is a view on its host's element: its own flag is not the host's.
    CheckWritable();
    // A shared list is bound to its host before the write, as it could otherwise be moved to
    // another one later.
    Settle();
    owner_->PrepareWrite();
    // The element is taken out of the sibling chain while still intact, and only then discarded.
    xmlUnlinkNode(item->dom_);
    document_->Discard(item->dom_);
    // The structure change makes the next Items call rebuild its cache, which no longer holds this
    // item.
    document_->Changed(true);
}

void TXMLNodeCollection::Clear()
{
    // Items is asked again after each removal, since the cached list is stale by then; the loop
    // ends because RemoveItem reports each change.
    while (!Items().empty())
        RemoveItem(Items().front());
}

void TXMLNodeCollection::Delete(int index)
{
    RemoveItem(ItemAt(Items(), index));
}

int TXMLNodeCollection::Remove(const IXMLNode& node)
{
    const auto& items = Items();
    // Items are matched by object identity, not by content. A null handle or a node of another
    // list is not found and gives -1.
    const auto found = std::find(items.begin(), items.end(), node.get());
    if (found == items.end())
        return -1;
    // Taken before the removal, after which the cached items no longer count as current.
    const int index = static_cast<int>(found - items.begin());
    RemoveItem(*found);
    return index;
}

IXMLNode TXMLNodeCollection::AddItem(int position)
{
    // The host's PrepareWrite does not see the flag of the list, so the list checks for itself
    // before anything is inserted.
    CheckWritable();
    Settle();
    if (itemTag_.empty())
        throw EXMLDocError("A propriedade ItemTag não foi definida");
    // -1 appends. The other positions count child nodes of every type: with three children, two of
    // them whitespace, 0 to 3 are allowed, and 3 means the end.
    if (position < -1 || position > ChildCount(owner_->dom_))
        throw EXMLDocError(ListIndexOutOfBounds(position));
    // The host does the insertion, so an absent host is itself inserted first and the new element
    // gets its class from the host's table and registrations.
    return Handle(owner_->InsertNewElement(itemTag_, itemNamespaceURI_, position));
}

std::string TXMLNodeCollection::ItemText(int index)
{
    return ItemAt(Items(), index)->GetText();
}

IXMLNode TXMLNodeCollection::AddTextItem(int position, const std::string& text)
{
    // The element is in the tree before its text is set; being empty, it gets a new text child in
    // SetText.
    IXMLNode item = AddItem(position);
    item->SetText(text);
    return item;
}

}
