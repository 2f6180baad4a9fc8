/*
 * Lays XML bytes out as a libxml2-shaped tree in memory the tree owns, and later links that tree
 * to a real parse. Parse hangs a ReadTreeBuilder on the parser context, and the SAX callbacks
 * append nodes under the current element in document order, gathering text until the next node or
 * tag flushes it. When an element ends, its child elements are written to one block that
 * ElementChildren reads back. Attach walks both trees in step, replaces those blocks with links to
 * the real nodes and hands over the node objects, so the child index serves only until then.
 */
#include "platform/xml/XMLReadTree.h"

#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace platform::xml {

namespace {

// From this many bytes on, a text or a child index gets a heap block of its own instead of arena
// space. Copy measures the text without its terminator, so 4095 characters still go to the arena
// and 4096 do not.
constexpr std::size_t kLargeText = 4096;
// Set in the spare field of every element the parse lays out, whose validation field then holds its
// element children until Attach links the element to its counterpart there.
constexpr unsigned short kIndexedElement = 0xC1D5;

// Expects a node fresh from Make: its next pointer is not written here and has to be null already,
// or the sibling list would run on past the new last child.
void AppendChild(xmlNode* parent, xmlNode* child)
{
    child->parent = parent;
    child->prev = parent->last;
    if (parent->last)
        parent->last->next = child;
    else
        parent->children = child;
    parent->last = child;
}

// The declaration in scope for a prefix (null: the default one), from the element up.
xmlNs* InScope(const xmlNode* element, const xmlChar* prefix)
{
    // Walking from the element outwards makes the innermost declaration win. The document node is
    // not an element, so it ends the walk.
    for (; element && element->type == XML_ELEMENT_NODE; element = element->parent)
        for (xmlNs* ns = element->nsDef; ns; ns = ns->next)
            if (xmlStrEqual(ns->prefix, prefix))
                return ns;
    return nullptr;
}

}

// The SAX pass: elements, attributes, texts, comments and processing instructions in document
// order. Adjacent texts join, and so do adjacent CDATA sections, as the tree parse joins them.
struct ReadTreeBuilder {
    ReadTree& tree;
    // The innermost open element, or the document node before the root starts and after it ends.
    xmlNode* current;
    // The element children met so far of every open element, the innermost's last, from its start.
    std::vector<ChildEntry> children;
    // With kForeignChild set once an element child is under another namespace declaration.
    std::vector<std::size_t> starts;
    // The top bit of a start index, far above any real position, so index and flag share one
    // number; EndElement masks it off before using the index.
    static constexpr std::size_t kForeignChild = std::size_t{1} << (8 * sizeof(std::size_t) - 1);
    // Text received but not yet a node. The parser may hand over one text in several calls, so a
    // node is made only when something else follows.
    std::string pending;
    xmlElementType pendingType = XML_TEXT_NODE;
    // The indentation between elements repeats: one copy of each run of blanks, by its length.
    xmlChar* blanks[64] = {};

    static ReadTreeBuilder& Of(void* context)
    {
        // libxml2 passes the parser context itself to the callbacks, and Parse stores the builder
        // in its _private field.
        return *static_cast<ReadTreeBuilder*>(static_cast<xmlParserCtxtPtr>(context)->_private);
    }

    xmlNode* NewNode(xmlElementType type, const xmlChar* name)
    {
        xmlNode* node = tree.Make<xmlNode>();
        node->type = type;
        node->name = name;
        node->doc = tree.document_;
        return node;
    }

    // Has to run before another node is appended and before current changes; otherwise the waiting
    // text would land after its successor or under the wrong parent.
    void Flush()
    {
        if (pending.empty())
            return;
        xmlNode* text = NewNode(pendingType, xmlStringText);
        text->content = Content(text);
        AppendChild(current, text);
        pending.clear();
    }

    // A short text is kept inside its node, as libxml2's compact parse keeps it: in the fields only an
    // element uses.
    static xmlChar* Inside(xmlNode* text, std::string_view value)
    {
        // The text starts at properties and runs over into psvi, the next pointer. Pair later
        // writes its link into psvi, so such a text has to be read before Attach.
        auto* at = reinterpret_cast<xmlChar*>(&text->properties);
        std::memcpy(at, value.data(), value.size());
        at[value.size()] = 0;
        return at;
    }
    // Two pointers' room including the terminator: with 8-byte pointers, texts of up to 15 bytes
    // fit, hence the strict comparisons against it.
    static constexpr std::size_t kInside = 2 * sizeof(void*);

    static bool IsBlank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

    xmlChar* Content(xmlNode* text)
    {
        if (pending.size() < kInside)
            return Inside(text, pending);
        // A value seldom starts with a blank; a run of blanks is most often the one of its length met before.
        if (pending.size() >= std::size(blanks) || !IsBlank(pending[0]))
            return tree.Copy(pending);
        xmlChar*& copy = blanks[pending.size()];
        // A slot holds nothing but blanks, so equal bytes prove the pending text blank without
        // testing each character.
        if (copy && std::memcmp(copy, pending.data(), pending.size()) == 0)
            return copy;
        if (!std::all_of(pending.begin(), pending.end(), IsBlank))
            return tree.Copy(pending);
        // A different run of the same length takes over the slot. Nodes given the earlier copy
        // keep it, as the copies live as long as the tree. Because nodes share them, this content
        // must not be edited in place.
        copy = tree.Copy(pending);
        return copy;
    }

    void Text(xmlElementType type, const xmlChar* text, int length)
    {
        // Texts outside the root element are not part of the tree.
        if (current->type != XML_ELEMENT_NODE || length <= 0)
            return;
        // A change of kind closes the waiting node: a<![CDATA[b]]>c gives three nodes, a text, a
        // CDATA section and a text.
        if (type != pendingType)
            Flush();
        pendingType = type;
        pending.append(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
    }

    // Most elements declare nothing and are in their parent's namespace, which the parser names by the
    // very texts of its dictionary; null for any other.
    static xmlNs* ParentNamespace(const xmlNode* element, const xmlChar* prefix, const xmlChar* uri)
    {
        // Comparing pointers is enough because the dictionary keeps one copy of each string; a
        // miss merely sends the caller to the slower search by value. The element must already be
        // linked to its parent.
        const xmlNode* parent = element->parent;
        if (uri && !element->nsDef && parent->type == XML_ELEMENT_NODE && parent->ns && parent->ns->href == uri &&
            parent->ns->prefix == prefix)
            return parent->ns;
        return nullptr;
    }

    // An element under another declaration than its parent's marks its parent's children.
    xmlNs* ElementNamespace(xmlNode* element, const xmlChar* prefix, const xmlChar* uri)
    {
        if (xmlNs* same = ParentNamespace(element, prefix, uri))
            return same;
        xmlNs* ns = Namespace(element, prefix, uri);
        // Compares declarations, not URIs: a child that declares its parent's URI again still
        // counts as foreign. Two elements without a namespace are both null and do not. The flag
        // goes to starts.back(), which is still the parent's entry at this point.
        if (element->parent->type == XML_ELEMENT_NODE && ns != element->parent->ns)
            starts.back() |= kForeignChild;
        return ns;
    }

    xmlNs* Namespace(xmlNode* element, const xmlChar* prefix, const xmlChar* uri)
    {
        if (!uri)
            return nullptr;
        if (xmlNs* same = ParentNamespace(element, prefix, uri))
            return same;
        if (xmlNs* found = InScope(element, prefix); found && xmlStrEqual(found->href, uri))
            return found;
        // Reached when no declaration in scope fits, as with xml:lang, whose prefix needs no
        // declaration. The new one is not linked into any nsDef list, so InScope will not find it
        // later.
        xmlNs* made = tree.Make<xmlNs>();
        made->type = XML_NAMESPACE_DECL;
        made->href = uri;
        made->prefix = prefix;
        return made;
    }

    void Attributes(xmlNode* element, int count, const xmlChar** attributes)
    {
        xmlAttr* last = nullptr;
        // SAX2 hands over five pointers per attribute: local name, prefix, URI, start of the value
        // and its end.
        for (int i = 0; i < count; ++i, attributes += 5) {
            auto* attribute = tree.Make<xmlAttr>();
            attribute->type = XML_ATTRIBUTE_NODE;
            attribute->name = attributes[0];
            attribute->parent = element;
            attribute->doc = tree.document_;
            // An attribute without a prefix is in no namespace; the default declaration applies to
            // elements only.
            attribute->ns = attributes[1] ? Namespace(element, attributes[1], attributes[2]) : nullptr;
            xmlNode* value = NewNode(XML_TEXT_NODE, xmlStringText);
            // The value has no terminator, so its length comes from the two pointers. An empty
            // value still gets a text node, with empty content.
            const std::string_view text(reinterpret_cast<const char*>(attributes[3]),
                                        static_cast<std::size_t>(attributes[4] - attributes[3]));
            value->content = text.size() < kInside ? Inside(value, text) : tree.Copy(text);
            value->parent = reinterpret_cast<xmlNode*>(attribute);
            attribute->children = attribute->last = value;
            attribute->prev = last;
            if (last)
                last->next = attribute;
            else
                element->properties = attribute;
            last = attribute;
        }
    }

    // The order matters. Declarations go into nsDef before any namespace is resolved, the element
    // is appended before ElementNamespace reads its parent, and its own start is pushed only after
    // that call has marked the parent's. The names are kept as pointers, valid through the tree's
    // hold on the dictionary.
    static void StartElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                             int namespaceCount, const xmlChar** namespaces, int attributeCount, int,
                             const xmlChar** attributes)
    {
        ReadTreeBuilder& b = Of(context);
        b.Flush();
        xmlNode* element = b.NewNode(XML_ELEMENT_NODE, localName);
        // Points at the link to fill next, so declarations stay in document order without a
        // special case for the first.
        xmlNs** declared = &element->nsDef;
        for (int i = 0; i < namespaceCount; ++i) {
            xmlNs* ns = b.tree.Make<xmlNs>();
            ns->type = XML_NAMESPACE_DECL;
            ns->prefix = namespaces[2 * i];
            ns->href = namespaces[2 * i + 1];
            *declared = ns;
            declared = &ns->next;
        }
        AppendChild(b.current, element);
        element->ns = b.ElementNamespace(element, prefix, uri);
        b.Attributes(element, attributeCount, attributes);
        element->extra = kIndexedElement;
        b.children.push_back({localName, element});
        // The element's entry goes in first, so its own children start just after it. For
        // <a><b/><c/></a> the entry of a is at 0 and its start is 1; when a ends, b and c are the
        // entries from 1 on.
        b.starts.push_back(b.children.size());
        b.current = element;
    }

    static void EndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        ReadTreeBuilder& b = Of(context);
        // Turns trailing text into a node first, so that the test for a single text child sees it.
        b.Flush();
        // An element of one text keeps it where OnlyText reads it.
        xmlNode* only = b.current->children;
        if (only && only == b.current->last && (only->type == XML_TEXT_NODE || only->type == XML_CDATA_SECTION_NODE))
            b.current->content = only->content;
        const std::size_t start = b.starts.back() & ~kForeignChild;
        const bool own = !(b.starts.back() & kForeignChild);
        b.tree.IndexChildren(b.current, b.children.data() + start, b.children.size() - start, own);
        // Drops the children just indexed. The element's own entry stays last, as one of its
        // parent's children.
        b.children.resize(start);
        b.starts.pop_back();
        b.current = b.current->parent;
    }

    static void Characters(void* context, const xmlChar* text, int length)
    {
        Of(context).Text(XML_TEXT_NODE, text, length);
    }

    static void CData(void* context, const xmlChar* text, int length)
    {
        Of(context).Text(XML_CDATA_SECTION_NODE, text, length);
    }

    static void Comment(void* context, const xmlChar* text)
    {
        ReadTreeBuilder& b = Of(context);
        // Ends the text before the comment, so texts on either side of it remain two nodes.
        // Outside the root, the comment hangs on the document node.
        b.Flush();
        xmlNode* comment = b.NewNode(XML_COMMENT_NODE, xmlStringComment);
        comment->content = b.tree.Copy(reinterpret_cast<const char*>(text));
        AppendChild(b.current, comment);
    }

    static void Instruction(void* context, const xmlChar* target, const xmlChar* data)
    {
        ReadTreeBuilder& b = Of(context);
        b.Flush();
        // The target is copied into the tree like the data, whereas element names are kept as the
        // parser's own pointers.
        xmlNode* instruction = b.NewNode(XML_PI_NODE, b.tree.Copy(reinterpret_cast<const char*>(target)));
        instruction->content = data ? b.tree.Copy(reinterpret_cast<const char*>(data)) : nullptr;
        AppendChild(b.current, instruction);
    }

};

std::string ParseErrorText(xmlParserCtxtPtr context)
{
    // The user stop is what RefuseDocumentType leaves behind, so it is told apart before the
    // parser's last error is looked up.
    if (context->errNo == XML_ERR_USER_STOP)
        return "declarações de tipo de documento (DTD) não são aceitas";
    const xmlError* error = xmlCtxtGetLastError(context);
    if (!error || !error->message)
        return "o documento XML não está bem formado";
    // For errors of the parser, int2 holds the column.
    return "o documento XML não está bem formado (linha " + std::to_string(error->line) + ", coluna " +
           std::to_string(error->int2) + ")";
}

void RefuseDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

ReadTree::ReadTree() = default;

// Gives back only the dictionary reference Parse took. Nodes and texts are not freed one by one;
// their memory goes with arena_ and large_.
ReadTree::~ReadTree()
{
    if (dictionary_)
        xmlDictFree(dictionary_);
}

// The empty braces set every field to null or zero, which AppendChild and the index rely on. No
// destructor is run for what is made here, so T must not need one.
template <class T>
T* ReadTree::Make()
{
    return new (arena_.Allocate(sizeof(T), alignof(T))) T{};
}

// The vector may move its pointers as it grows, but the blocks stay put, so addresses handed out
// remain valid. The bytes start uninitialised.
void* ReadTree::AllocateLarge(std::size_t size)
{
    large_.push_back(std::make_unique_for_overwrite<char[]>(size));
    return large_.back().get();
}

xmlChar* ReadTree::Copy(std::string_view text)
{
    char* at = static_cast<char*>(text.size() >= kLargeText ? AllocateLarge(text.size() + 1)
                                                            : arena_.Allocate(text.size() + 1, 1));
    std::memcpy(at, text.data(), text.size());
    at[text.size()] = 0;
    return reinterpret_cast<xmlChar*>(at);
}

namespace {

// The head of an element's children, which follow it in one block.
struct ChildrenHead {
    std::uint32_t count;
    std::uint32_t ownNamespace;
};
// Keeps the first ChildEntry, placed directly after the head, correctly aligned.
static_assert(sizeof(ChildrenHead) % alignof(ChildEntry) == 0);

}

void ReadTree::IndexChildren(xmlNode* element, const ChildEntry* children, std::size_t count, bool ownNamespace)
{
    // Leaves psvi null, which ElementChildren reads as no children, all under the element's own
    // namespace.
    if (count == 0)
        return;
    // With 8-byte pointers three children take 8 + 3 * 16 = 56 bytes, and from 256 children on the
    // block is a large one.
    const std::size_t size = sizeof(ChildrenHead) + count * sizeof(ChildEntry);
    auto* head = static_cast<ChildrenHead*>(size >= kLargeText ? AllocateLarge(size)
                                                               : arena_.Allocate(size, alignof(ChildEntry)));
    *head = {static_cast<std::uint32_t>(count), ownNamespace};
    // Copied because the builder's vector is cut back and reused once the element ends.
    std::memcpy(head + 1, children, count * sizeof(ChildEntry));
    element->psvi = head;
}

bool ReadTree::ElementChildren(const xmlNode* element, std::span<const ChildEntry>& children, bool& ownNamespace)
{
    // The mark is what makes psvi readable as a children block; in an attached element the same
    // field is a link to a node.
    if (element->type != XML_ELEMENT_NODE || element->extra != kIndexedElement)
        return false;
    const auto* head = static_cast<const ChildrenHead*>(element->psvi);
    children = head ? std::span(reinterpret_cast<const ChildEntry*>(head + 1), head->count)
                    : std::span<const ChildEntry>();
    ownNamespace = !head || head->ownNamespace;
    return true;
}

bool ReadTree::ElementChildren(const xmlNode* element, std::span<const ChildEntry>& children)
{
    bool ownNamespace;
    return ElementChildren(element, children, ownNamespace);
}

std::unique_ptr<ReadTree> ReadTree::Parse(std::string_view bytes, const std::string& shown)
{
    std::unique_ptr<ReadTree> tree(new ReadTree());
    xmlParserCtxtPtr context = xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size()));
    if (!context)
        throw EXMLDocError("Não foi possível ler o arquivo XML \"" + shown + "\": memória insuficiente");
    // Frees the context on return and on throw alike. The error text is built from the context
    // before that happens.
    struct Free {
        xmlParserCtxtPtr context;
        ~Free() { xmlFreeParserCtxt(context); }
    } freeing{context};
    xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOENT);
    tree->dictionary_ = context->dict;
    // A reference of the tree's own keeps the names alive after the context is freed.
    xmlDictReference(tree->dictionary_);
    tree->document_ = tree->Make<xmlDoc>();
    tree->document_->type = XML_DOCUMENT_NODE;
    tree->document_->dict = tree->dictionary_;
    tree->document_->doc = tree->document_;

    // The 0 is the document's own entry in starts, beneath the root's; StartElement and EndElement
    // leave it in place.
    ReadTreeBuilder builder{*tree, reinterpret_cast<xmlNode*>(tree->document_), {}, {0}, {}};
    xmlSAXHandler* sax = context->sax;
    // With the default document and element handlers gone, libxml2 builds no tree of its own
    // beside this one.
    sax->startDocument = nullptr;
    sax->endDocument = nullptr;
    sax->startElement = nullptr;
    sax->endElement = nullptr;
    sax->startElementNs = &ReadTreeBuilder::StartElement;
    sax->endElementNs = &ReadTreeBuilder::EndElement;
    sax->characters = &ReadTreeBuilder::Characters;
    // Blanks the parser deems ignorable are kept as text like any other.
    sax->ignorableWhitespace = &ReadTreeBuilder::Characters;
    sax->cdataBlock = &ReadTreeBuilder::CData;
    sax->comment = &ReadTreeBuilder::Comment;
    sax->processingInstruction = &ReadTreeBuilder::Instruction;
    sax->internalSubset = &RefuseDocumentType;
    sax->reference = nullptr;
    context->_private = &builder;
    xmlParseDocument(context);
    // The stop is tested by its own code, not left to wellFormed, so a refused document type
    // cannot pass as a read document.
    if (!context->wellFormed || context->errNo == XML_ERR_USER_STOP || !tree->document_->children)
        throw EXMLDocError("O arquivo XML \"" + shown + "\" não é lido: " + ParseErrorText(context));
    return tree;
}

namespace {

// The link from a node of the read tree to its counterpart, kept in the field libxml2 leaves to
// validation (which this layer never runs), at its place in each structure.
void*& CounterpartField(xmlNode* node)
{
    return node->type == XML_ATTRIBUTE_NODE ? reinterpret_cast<xmlAttr*>(node)->psvi : node->psvi;
}

void Pair(xmlNode* read, xmlNode* real);

void PairChildren(xmlNode* read, xmlNode* real)
{
    // Pairs by position alone, without comparing names, so both trees must come from the same
    // bytes and be shaped alike.
    for (xmlNode *a = read->children, *b = real->children; a && b; a = a->next, b = b->next)
        Pair(a, b);
}

void Pair(xmlNode* read, xmlNode* real)
{
    // The mark goes before psvi is overwritten, or ElementChildren would take the linked node for
    // a children block.
    if (read->type == XML_ELEMENT_NODE)
        read->extra = 0;
    CounterpartField(read) = real;
    // Copied only when set, so a null does not erase what the real node already carries. The cast
    // attributes may pass here too, because xmlAttr and xmlNode begin with the same fields.
    if (read->_private)
        real->_private = read->_private;
    if (read->type == XML_ELEMENT_NODE)
        for (xmlAttr *a = read->properties, *b = real->properties; a && b; a = a->next, b = b->next)
            Pair(reinterpret_cast<xmlNode*>(a), reinterpret_cast<xmlNode*>(b));
    // For an attribute this reaches its value's text node.
    PairChildren(read, real);
}

}

void ReadTree::Attach(xmlDoc* real)
{
    // Starts at the children: the two document nodes themselves are not linked.
    PairChildren(reinterpret_cast<xmlNode*>(document_), reinterpret_cast<xmlNode*>(real));
}

xmlNode* ReadTree::Counterpart(xmlNode* node)
{
    return static_cast<xmlNode*>(CounterpartField(node));
}

}
