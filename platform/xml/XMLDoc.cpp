#include "platform/xml/XMLDoc.h"

#include "platform/xml/XMLDom.h"
#include "platform/xml/XMLReadTree.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <utility>

namespace platform::xml {

namespace {

std::string TooLarge(const std::string& shown)
{
    return "O arquivo XML \"" + shown + "\" tem mais de " + std::to_string(kMaxXMLBytes / (1024 * 1024)) +
           " MB e não é lido";
}

// The index just past `end` from `from`, or the end of the text when it never comes.
std::size_t After(std::string_view bytes, std::size_t from, std::string_view end)
{
    const auto at = bytes.find(end, from);
    return at == std::string_view::npos ? bytes.size() : at + end.size();
}

// The high bit of each byte of the word that is zero, exactly (no carry passes from byte to byte).
constexpr std::uint64_t ZeroBytes(std::uint64_t word)
{
    constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7Fu;
    return ~(((word & lows) + lows) | word | lows);
}

// The first byte from `from` that is one of the marks, or the size of the text when none is; eight
// bytes are tested at once.
template <char... Marks>
std::size_t FindFirstOf(std::string_view bytes, std::size_t from)
{
    constexpr std::uint64_t ones = 0x0101010101010101u;
    for (; from + 8 <= bytes.size(); from += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + from, sizeof word);
        const std::uint64_t flags = (ZeroBytes(word ^ ones * static_cast<unsigned char>(Marks)) | ...);
        if (flags == 0)
            continue;
        if constexpr (std::endian::native == std::endian::little)
            return from + static_cast<std::size_t>(std::countr_zero(flags)) / 8;
        else
            return from + static_cast<std::size_t>(std::countl_zero(flags)) / 8;
    }
    for (; from < bytes.size(); ++from)
        if (((bytes[from] == Marks) || ...))
            return from;
    return bytes.size();
}

// The bounds of one start tag from its '<': each attribute has one quoted value, and a '>' inside a value
// does not end the tag. Returns the index past the tag; `attributes` counts them, `empty` tells "/>".
std::size_t ScanStartTag(std::string_view bytes, std::size_t open, std::size_t& attributes, bool& empty)
{
    std::size_t k = open + 1;
    attributes = 0;
    for (; (k = FindFirstOf<'>', '"', '\''>(bytes, k)) < bytes.size() && bytes[k] != '>'; ++k) {
        ++attributes;
        k = std::min(bytes[k] == '"' ? FindFirstOf<'"'>(bytes, k + 1) : FindFirstOf<'\''>(bytes, k + 1),
                     bytes.size() - 1);
    }
    std::size_t last = k;
    while (last > open && (last == k || bytes[last] == ' ' || bytes[last] == '\t' || bytes[last] == '\r' ||
                           bytes[last] == '\n'))
        --last;
    empty = bytes[last] == '/';
    return k + 1;
}

// One linear pass over the markup before the parser sees it: the depth of the elements and the attributes
// of each start tag. Comments, CDATA, processing instructions and declarations are skipped; what is
// malformed is left to the parser, which reports it.
void CheckBounds(std::string_view bytes, const std::string& shown)
{
    auto refuse = [&](std::size_t at, const std::string& what) {
        const auto line = 1 + std::count(bytes.begin(), bytes.begin() + static_cast<long>(at), '\n');
        throw EXMLDocError("O arquivo XML \"" + shown + "\" não é lido: " + what + " (linha " + std::to_string(line) + ")");
    };
    std::size_t depth = 0;
    for (std::size_t open = FindFirstOf<'<'>(bytes, 0); open < bytes.size();) {
        const char kind = open + 1 < bytes.size() ? bytes[open + 1] : 0;
        std::size_t next;
        if (kind == '/') {
            next = FindFirstOf<'>'>(bytes, open + 2) + 1;
            depth -= depth > 0 ? 1 : 0;
        } else if (kind == '!') {
            const std::string_view rest = bytes.substr(open);
            next = rest.starts_with("<!--")        ? After(bytes, open + 4, "-->")
                   : rest.starts_with("<![CDATA[") ? After(bytes, open + 9, "]]>")
                                                   : After(bytes, open + 2, ">");
        } else if (kind == '?') {
            next = After(bytes, open + 2, "?>");
        } else {
            std::size_t attributes = 0;
            bool empty = false;
            next = ScanStartTag(bytes, open, attributes, empty);
            if (attributes > kMaxXMLAttributes)
                refuse(open, "um elemento tem mais de " + std::to_string(kMaxXMLAttributes) + " atributos");
            if (!empty && ++depth > kMaxXMLDepth)
                refuse(open, "os elementos se aninham em mais de " + std::to_string(kMaxXMLDepth) + " níveis");
        }
        open = next < bytes.size() ? FindFirstOf<'<'>(bytes, next) : bytes.size();
    }
}

struct ParserContext {
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    ~ParserContext() { xmlFreeParserCtxt(context); }
};

// The libxml2 tree of the bytes, which the document then owns.
xmlDoc* ParseTree(std::string_view bytes, const std::string& name, const std::string& shown, bool keepBlanks)
{
    ParserContext parser;
    if (!parser.context)
        throw EXMLDocError("Não foi possível ler o arquivo XML \"" + shown + "\": memória insuficiente");
    parser.context->sax->internalSubset = RefuseDocumentType;
    // Short texts are kept inside their nodes, which saves an allocation for most values of a fiscal document.
    int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;
    if (!keepBlanks)
        options |= XML_PARSE_NOBLANKS;
    xmlDoc* parsed = xmlCtxtReadMemory(parser.context, bytes.data(), static_cast<int>(bytes.size()),
                                       name.empty() ? nullptr : name.c_str(), nullptr, options);
    if (!parsed || !parser.context->wellFormed || parser.context->errNo == XML_ERR_USER_STOP) {
        const std::string reason = ParseErrorText(parser.context);
        if (parsed)
            xmlFreeDoc(parsed);
        throw EXMLDocError("O arquivo XML \"" + shown + "\" não é lido: " + reason);
    }
    return parsed;
}

}

bool SameNamespace(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    if (a == b)
        return true;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

namespace {

// Set once the thread's kept blocks are freed, for an arena let go later in the thread's exit.
thread_local bool arenaBlocksGone = false;

// The blocks of arenas let go, for the thread's next documents: at most 4 MB.
struct KeptArenaBlocks {
    static constexpr std::size_t kKept = 128;
    std::vector<std::unique_ptr<std::byte[]>> blocks;
    ~KeptArenaBlocks() { arenaBlocksGone = true; }
};

KeptArenaBlocks& KeptBlocks()
{
    thread_local KeptArenaBlocks kept;
    return kept;
}

}

void NodeArena::NewBlock(std::size_t size)
{
    if (size > kBlock)
        throw std::bad_alloc();
    std::unique_ptr<std::byte[]> block;
    if (!arenaBlocksGone) {
        auto& kept = KeptBlocks().blocks;
        // Room first, so that keeping a block never allocates.
        kept.reserve(KeptArenaBlocks::kKept);
        if (!kept.empty()) {
            block = std::move(kept.back());
            kept.pop_back();
        }
    }
    if (!block)
        block = std::make_unique_for_overwrite<std::byte[]>(kBlock);
    blocks_.push_back(std::move(block));
    used_ = 0;
}

void NodeArena::Release() noexcept
{
    if (!arenaBlocksGone) {
        auto& kept = KeptBlocks().blocks;
        while (!blocks_.empty() && kept.size() < kept.capacity()) {
            kept.push_back(std::move(blocks_.back()));
            blocks_.pop_back();
        }
    }
    blocks_.clear();
    used_ = kBlock;
}

TXMLDocument::TXMLDocument(Passkey)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });
}

TXMLDocument::~TXMLDocument()
{
    Reset();
    retired_.clear();
}

IXMLDocument TXMLDocument::Create()
{
    return std::make_shared<TXMLDocument>(Passkey{});
}

void TXMLDocument::Reset()
{
    for (TXMLNode* node : nodes_)
        node->~TXMLNode();
    nodes_.clear();
    arena_.Release();
    for (xmlNode* dom : removed_)
        xmlFreeNode(dom);
    removed_.clear();
    placeholders_.clear();
    memberPlaceholders_.Clear();
    sharedLists_.Clear();
    namedMembers_.Clear();
    if (doc_ && !OnReadTree())
        xmlFreeDoc(doc_);
    doc_ = nullptr;
    readTree_.reset();
    readNodes_.clear();
    for (xmlNs* ns : undeclared_)
        xmlFreeNs(ns);
    undeclared_.clear();
    ++generation_;
}

void TXMLDocument::Retire()
{
    if (!doc_ && nodes_.empty() && removed_.empty())
        return;
    auto retired = std::make_unique<TXMLDocument>(Passkey{});
    retired->doc_ = std::exchange(doc_, nullptr);
    retired->nodes_ = std::move(nodes_);
    std::swap(retired->arena_, arena_);
    retired->removed_ = std::move(removed_);
    // Still read from bytes, the earlier content keeps them to build its tree on a write through an old handle.
    retired->readTree_ = std::move(readTree_);
    retired->readNodes_ = std::move(readNodes_);
    retired->original_ = std::move(original_);
    retired->fileName_ = fileName_;
    readNodes_.clear();
    placeholders_.clear();
    memberPlaceholders_.Clear();
    sharedLists_.Clear();
    namedMembers_.Clear();
    retired->undeclared_ = std::move(undeclared_);
    nodes_.clear();
    removed_.clear();
    undeclared_.clear();
    retired_.push_back(std::move(retired));
    ++generation_;
}

void TXMLDocument::LoadFromFile(const std::string& fileName)
{
    std::error_code error;
    const bool regular = std::filesystem::is_regular_file(fileName, error);
    const auto size = regular ? std::filesystem::file_size(fileName, error) : 0;
    if (!regular || error)
        throw EXMLDocError("Não foi possível abrir o arquivo XML \"" + fileName + "\"");
    if (size > kMaxXMLBytes)
        throw EXMLDocError(TooLarge(fileName));
    std::ifstream in(fileName, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // A file that grew since it was measured is read to its end.
    if (in.good())
        bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
        throw EXMLDocError("Não foi possível ler o arquivo XML \"" + fileName + "\"");
    Load(std::move(bytes), fileName);
}

void TXMLDocument::LoadFromXML(std::string_view bytes, const std::string& name)
{
    Load(std::string(bytes), name);
}

// The document keeps the bytes it reads, moved in when they are its own already.
void TXMLDocument::Load(std::string bytes, const std::string& name)
{
    const std::string shown = name.empty() ? "(texto XML)" : name;
    if (bytes.size() > kMaxXMLBytes)
        throw EXMLDocError(TooLarge(shown));
    CheckBounds(bytes, shown);
    // Kept blanks: reads go to a tree laid out by one SAX pass, and the libxml2 tree is built before the first write.
    if (ParseOptions & poPreserveWhiteSpace) {
        std::unique_ptr<ReadTree> tree = ReadTree::Parse(bytes, shown);
        Retire();
        readTree_ = std::move(tree);
        doc_ = readTree_->Document();
    } else {
        xmlDoc* parsed = ParseTree(bytes, name, shown, false);
        Retire();
        doc_ = parsed;
    }
    fileName_ = name;
    original_ = std::move(bytes);
    modified_ = false;
}

std::string TXMLDocument::GetXML() const
{
    if (!doc_)
        return "";
    // Writing out is libxml2's: the read tree gives way to the real one, as before a write.
    const_cast<TXMLDocument*>(this)->BuildTree();
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpMemory(doc_, &text, &size);
    std::string result(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
    xmlFree(text);
    return result;
}

xmlNode* TXMLDocument::RootElement() const
{
    xmlNode* root = nullptr;
    for (xmlNode* child = doc_ ? doc_->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            root = child;
    return root;
}

IXMLNode TXMLDocument::DocumentElement()
{
    xmlNode* root = RootElement();
    if (!root)
        return nullptr;
    const ClassInfo* cls = nullptr;
    for (const Binding& binding : bindings_)
        if (dom::Matches(root, binding.tag, binding.namespaceURI)) {
            cls = binding.cls;
            break;
        }
    return IXMLNode(shared_from_this(), Wrap(root, nullptr, cls));
}

IXMLNode TXMLDocument::GetDocBinding(const std::string& tag, const ClassInfo& cls, const std::string& namespaceURI)
{
    bool replaced = false;
    for (Binding& binding : bindings_)
        if (binding.tag == tag && binding.namespaceURI == namespaceURI) {
            binding.cls = &cls;
            replaced = true;
        }
    if (!replaced)
        bindings_.push_back({tag, namespaceURI, &cls});
    ++generation_;
    if (!doc_)
        doc_ = xmlNewDoc(BAD_CAST "1.0");
    if (!RootElement()) {
        xmlNode* root = xmlNewDocNode(doc_, nullptr, BAD_CAST tag.c_str(), nullptr);
        if (!namespaceURI.empty()) {
            if (Options & doNamespaceDecl)
                xmlSetNs(root, xmlNewNs(root, BAD_CAST namespaceURI.c_str(), nullptr));
            else
                xmlSetNs(root, UndeclaredNamespace(namespaceURI));
        }
        xmlDocSetRootElement(doc_, root);
        Changed(true);
    }
    return DocumentElement();
}

TXMLNode* TXMLDocument::Made(const xmlNode* dom, const TXMLNode* parent) const
{
    auto* existing = static_cast<TXMLNode*>(dom->_private);
    return existing && existing->generation_ == (parent ? parent->generation_ : generation_) ? existing : nullptr;
}

TXMLNode* TXMLDocument::Wrap(xmlNode* dom, TXMLNode* parent, const ClassInfo* cls)
{
    if (TXMLNode* existing = Made(dom, parent))
        return existing;
    TXMLNode* node = Make(dom, parent, cls);
    Track(node);
    dom->_private = node;
    return node;
}

TXMLNode* TXMLDocument::Make(xmlNode* dom, TXMLNode* parent, const ClassInfo* cls)
{
    const NodeInit init{this, dom, parent, cls};
    TXMLNode* node = Adopt(cls ? cls->create : &MakeNode<TXMLNode>, init);
    node->generation_ = parent ? parent->generation_ : generation_;
    node->AfterConstruction();
    return node;
}

xmlNode* TXMLDocument::Placeholder(bool attribute, std::string_view localName, std::string_view namespaceURI)
{
    // A document of many optional members asks for some dozens.
    if (placeholders_.empty())
        placeholders_.reserve(64);
    auto found = placeholders_.find(localName);
    if (found == placeholders_.end())
        found = placeholders_.emplace(std::string(localName), std::vector<xmlNode*>()).first;
    for (xmlNode* placeholder : found->second)
        if ((placeholder->type == XML_ATTRIBUTE_NODE) == attribute &&
            (attribute || SameNamespace(dom::NamespaceOf(placeholder), namespaceURI)))
            return placeholder;
    const std::string& name = found->first;
    xmlNode* made;
    if (attribute) {
        made = reinterpret_cast<xmlNode*>(xmlNewDocProp(doc_, BAD_CAST name.c_str(), BAD_CAST ""));
        removed_.push_back(made);
    } else {
        made = ElementPlaceholder(name, namespaceURI);
    }
    found->second.push_back(made);
    return made;
}

// An element placeholder is never linked into a tree nor handed to libxml2 to change: it lives in
// the arena, named by a copy there, and leaves the names of the parser's dictionary alone.
xmlNode* TXMLDocument::ElementPlaceholder(std::string_view name, std::string_view namespaceURI)
{
    auto* made = new (arena_.Allocate(sizeof(xmlNode), alignof(xmlNode))) xmlNode{};
    auto* copy = static_cast<char*>(arena_.Allocate(name.size() + 1, 1));
    std::memcpy(copy, name.data(), name.size());
    copy[name.size()] = 0;
    made->type = XML_ELEMENT_NODE;
    made->name = BAD_CAST copy;
    made->ns = namespaceURI.empty() ? nullptr : UndeclaredNamespace(namespaceURI);
    made->doc = doc_;
    return made;
}

xmlNode* TXMLDocument::MemberPlaceholder(const char* tag, std::string_view namespaceURI)
{
    return memberPlaceholders_.Find(tag, namespaceURI.data(), [&] { return Placeholder(false, tag, namespaceURI); });
}

std::size_t TXMLDocument::NamedMember(const ClassInfo& cls, const unsigned char* name)
{
    return namedMembers_.Find(&cls, name, [&] {
        for (std::size_t m = 0; m < cls.memberCount; ++m)
            if (IndexedMember(cls.members[m]) && dom::View(name) == cls.members[m].tag)
                return m;
        return kNoNamedMember;
    });
}

bool TXMLDocument::Share(TXMLNode* node)
{
    const auto* current = static_cast<const SharedAbsentNode*>(node->dom_->_private);
    if (current && current->node)
        return false;
    // A record whose node settled still counts the handles of that node: the new one gets its own.
    auto* shared = new (arena_.Allocate(sizeof(SharedAbsentNode), alignof(SharedAbsentNode))) SharedAbsentNode{};
    node->dom_->_private = shared;
    shared->node = node;
    node->shared_ = shared;
    return true;
}

void* AllocateNode(TXMLDocument& document, std::size_t size, std::size_t alignment)
{
    return document.arena_.Allocate(size, alignment);
}

TXMLNode* TXMLDocument::Adopt(NodeFactory create, const NodeInit& init)
{
    // Room first, so that recording the made node cannot fail.
    if (nodes_.size() == nodes_.capacity())
        nodes_.reserve(std::max<std::size_t>(64, 2 * nodes_.size()));
    TXMLNode* made = create(init);
    if (made->destroyed_)
        nodes_.push_back(made);
    return made;
}

void TXMLDocument::Track(TXMLNode* node)
{
    if (TXMLDocument* owner = ReadTreeOwner(node->dom_))
        owner->readNodes_.push_back(node);
}

TXMLDocument* TXMLDocument::ReadTreeOwner(const xmlNode* node)
{
    if (OnReadTree() && node->doc == doc_)
        return this;
    for (const auto& retired : retired_)
        if (retired->OnReadTree() && node->doc == retired->doc_)
            return retired.get();
    return nullptr;
}

void TXMLDocument::BuildTreeOf(const xmlNode* node)
{
    TXMLDocument* owner = ReadTreeOwner(node);
    if (!owner)
        return;
    owner->BuildTree();
    // The node objects of earlier content index their children by this document's version.
    ++structureVersion_;
}

bool TXMLDocument::OnReadTree() const
{
    return readTree_ && doc_ == readTree_->Document();
}

void TXMLDocument::BuildTree()
{
    if (!OnReadTree())
        return;
    xmlDoc* real = ParseTree(original_, fileName_, fileName_.empty() ? "(texto XML)" : fileName_, true);
    readTree_->Attach(real);
    doc_ = real;
    for (TXMLNode* node : readNodes_)
        if (xmlNode* counterpart = ReadTree::Counterpart(node->dom_)) {
            node->dom_ = counterpart;
            if (counterpart->type == XML_ELEMENT_NODE)
                node->SetNamespace(dom::NamespaceOf(counterpart));
        }
    readNodes_.clear();
    ++structureVersion_;
}

xmlNs* TXMLDocument::UndeclaredNamespace(std::string_view namespaceURI)
{
    for (xmlNs* ns : undeclared_)
        if (namespaceURI == dom::View(ns->href))
            return ns;
    undeclared_.push_back(xmlNewNs(nullptr, BAD_CAST std::string(namespaceURI).c_str(), nullptr));
    return undeclared_.back();
}

void TXMLDocument::Changed(bool structure)
{
    modified_ = true;
    if (structure)
        ++structureVersion_;
}

void TXMLDocument::Discard(xmlNode* dom)
{
    removed_.push_back(dom);
}

}
