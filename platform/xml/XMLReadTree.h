#pragma once

// The tree a document reads from until its first write: one SAX pass over the bytes lays the
// document out in libxml2's own node structures, made in blocks of this tree's memory, with the
// names in the parser's dictionary. Every read of the document layer works on it as on a parsed
// tree; nothing of it is ever handed to libxml2 to change or free. Before the first write the
// document parses its bytes again into a real tree, and Attach moves every node object onto it.

#include "platform/xml/XMLDoc.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace platform::xml {

// Why a parse on the context failed, for the clerk.
std::string ParseErrorText(xmlParserCtxtPtr context);
// A document type declaration stops the parse: no DTD is read and no entity declared.
void RefuseDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*);

// An element child of an element of a read tree, by its name in the parser's dictionary.
struct ChildEntry {
    const xmlChar* name;
    xmlNode* element;
};

class ReadTree {
public:
    ReadTree(const ReadTree&) = delete;
    ReadTree& operator=(const ReadTree&) = delete;
    ~ReadTree();

    // The tree of well-formed bytes; refuses the rest with the parser's reason, shown as `shown`.
    static std::unique_ptr<ReadTree> Parse(std::string_view bytes, const std::string& shown);

    xmlDoc* Document() { return document_; }
    // Links each node of this tree to its counterpart in `real`, a parse of the same bytes,
    // and hands it the node object the read tree had.
    void Attach(xmlDoc* real);

    // The counterpart Attach linked to a node of this tree; null for any other node.
    static xmlNode* Counterpart(xmlNode* node);
    // The element children of an element of a read tree not yet attached, in document order, as the
    // parse laid them out: a look-up reads them without walking the siblings. False for any other node.
    static bool ElementChildren(const xmlNode* element, std::span<const ChildEntry>& children);
    // The same, telling whether every one of them is under the element's own namespace declaration
    // (then a look-up need not visit them for it).
    static bool ElementChildren(const xmlNode* element, std::span<const ChildEntry>& children, bool& ownNamespace);
    // The text of an element whose one child is a text or CDATA node, which the parse of a read tree
    // keeps in the element's content field; null for any other element (libxml2 leaves that field of
    // an element null), so that a read of the text need not visit the text node's structure.
    static const xmlChar* OnlyText(const xmlNode* element) { return element->content; }

private:
    friend struct ReadTreeBuilder;
    ReadTree();

    template <class T>
    T* Make();
    xmlChar* Copy(std::string_view text);
    // Records the element children of an element as its parse ends.
    void IndexChildren(xmlNode* element, const ChildEntry* children, std::size_t count, bool ownNamespace);
    void* AllocateLarge(std::size_t size);

    NodeArena arena_;
    std::vector<std::unique_ptr<char[]>> large_;
    xmlDict* dictionary_ = nullptr;
    xmlDoc* document_ = nullptr;
};

}
