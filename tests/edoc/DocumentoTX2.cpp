/*
 * Turns TX2 text into XML by a layout table, and checks XML against schemas. LeTX2 reads the text
 * into a tree of blocks; GeraXml has Gerador walk the table's rows against that tree to build a
 * tree of No, which Escreve then writes out. XmlGerado pairs the text with campoDaLinha, one entry
 * for each line written, so that ConfereEsquema can lead the line of a schema error back to its
 * field. A missing required field stops the generation with CampoRecusado, while an unclosed group
 * or unknown choice in a table raises logic_error. Parsed schemas are shared through one cache
 * behind a mutex.
 */
#include "tests/edoc/DocumentoTX2.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

namespace edoc::testing {

namespace {

// Works byte by byte, so the length stays the same; BlocoTX2::Valor compares sizes first on that
// ground.
std::string Minusculas(std::string texto)
{
    // The cast to unsigned char is needed because tolower is undefined for the negative values a
    // plain char can hold.
    for (char& c : texto)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return texto;
}

// The prefix must be given in lower case, since only the text is lowered. A text shorter than the
// prefix compares unequal.
bool ComecaCom(const std::string& texto, const char* prefixo)
{
    return Minusculas(texto.substr(0, std::strlen(prefixo))) == prefixo;
}

// "INCLUIRPARTE=YA" -> "PARTE=YA", "incluirInfNFe" -> "InfNFe".
std::string TipoDe(const std::string& linha, std::size_t prefixo) { return linha.substr(prefixo); }

}

// Ignores case. With duplicates the first field wins, and an absent field gives the empty string,
// which callers read as "no value".
std::string BlocoTX2::Valor(const std::string& nome) const
{
    const std::string procurado = Minusculas(nome);
    for (const auto& [campo, valor] : campos)
        if (campo.size() == procurado.size() && Minusculas(campo) == procurado)
            return valor;
    return {};
}

// The first "incluir" line opens the root itself; later ones open a child of the innermost open
// block. A "salvar" line closes the innermost block whatever type it names. Fields before the
// first "incluir" are ignored, and those after the root is closed still go to the root.
BlocoTX2 LeTX2(const std::string& texto)
{
    BlocoTX2 raiz;
    // Holds pointers into the filhos vectors. They stay valid because only the innermost block
    // gains children, and its earlier children have left the stack by then, so a reallocation
    // moves no block that is still open.
    std::vector<BlocoTX2*> pilha;
    bool aberto = false;
    std::stringstream in(texto);
    for (std::string l; std::getline(in, l);) {
        // getline leaves the '\r' of a CRLF line end, which would otherwise become part of the
        // value.
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        if (ComecaCom(l, "incluir")) {
            if (!aberto) {
                raiz.tipo = TipoDe(l, 7);
                aberto = true;
                pilha.push_back(&raiz);
                continue;
            }
            if (pilha.empty())
                pilha.push_back(&raiz);
            pilha.back()->filhos.push_back({TipoDe(l, 7), {}, {}});
            pilha.push_back(&pilha.back()->filhos.back());
        } else if (ComecaCom(l, "salvar")) {
            if (!pilha.empty())
                pilha.pop_back();
        } else if (const auto igual = l.find('='); aberto && igual != std::string::npos && igual > 0) {
            BlocoTX2& alvo = pilha.empty() ? raiz : *pilha.back();
            // Only the first '=' separates, so "A=b=c" gives field "A" with value "b=c". An empty
            // value is dropped, which Valor's callers cannot tell from an absent field.
            const std::string valor = l.substr(igual + 1);
            if (!valor.empty())
                alvo.campos.emplace_back(l.substr(0, igual), valor);
        }
    }
    return raiz;
}

// Replaces character by character into a new string, so the '&' of an entity just written is not
// escaped again.
std::string EscapaXml(const std::string& texto)
{
    std::string saida;
    for (const char c : texto) {
        switch (c) {
        case '&': saida += "&amp;"; break;
        case '<': saida += "&lt;"; break;
        case '>': saida += "&gt;"; break;
        case '"': saida += "&quot;"; break;
        default: saida += c;
        }
    }
    return saida;
}

namespace {

// An element kept in memory until the whole tree is filled, because an attribute row may follow
// rows that already added children, yet must be written in the opening tag. It is built by
// position in braces, so the order of the members matters.
struct No {
    std::string tag;
    std::string texto;
    std::string campo;  // the TX2 field of a leaf
    bool folha = false;
    std::vector<std::pair<std::string, std::string>> atributos;
    std::vector<No> filhos;
};

// The kinds of a table row.
enum class Linha { Folha, Atributo, Grupo, Repetido, Sequencia, Escolha, Fim };

struct Row {
    Linha tipo;
    std::string nome;       // the field names (leaf, attribute), the tag (group), the choice's name
    std::string tipoBloco;  // Repetido: the block type
    bool obrigatorio = false;
};

// Needs a non-empty row. "det*ITEM!{" loses the brace, then the '!', and splits at '*' into a
// required Repetido with name "det" and block type "ITEM". "@versao!" becomes a required Atributo
// named "versao".
Row LeRow(const std::string& r)
{
    if (r == "}")
        return {Linha::Fim, {}, {}};
    // Must come before the test for a final '{', which would take this row for a group named "(".
    // A sequence is never marked required, so its values alone decide whether it is written.
    if (r == "({")
        return {Linha::Sequencia, {}, {}};
    if (r[0] == '#')
        return {Linha::Escolha, r.substr(1), {}};
    if (r.back() == '{') {
        std::string corpo = r.substr(0, r.size() - 1);
        const bool obrigatorio = !corpo.empty() && corpo.back() == '!';
        if (obrigatorio)
            corpo.pop_back();
        const auto estrela = corpo.find('*');
        if (estrela != std::string::npos)
            return {Linha::Repetido, corpo.substr(0, estrela), corpo.substr(estrela + 1), obrigatorio};
        return {Linha::Grupo, corpo, {}, obrigatorio};
    }
    const bool atributo = r[0] == '@';
    std::string nome = atributo ? r.substr(1) : r;
    const bool obrigatorio = nome.back() == '!';
    if (obrigatorio)
        nome.pop_back();
    return {atributo ? Linha::Atributo : Linha::Folha, nome, {}, obrigatorio};
}

// The element's tag: the one the row names before "=", else the first field's name before "_".
std::string TagDe(const std::string& nome)
{
    // "cUF_B02" gives the tag "cUF"; "dest=A_1|B_2" gives "dest", and CamposDe then returns
    // "A_1|B_2".
    const auto igual = nome.find('=');
    if (igual != std::string::npos)
        return nome.substr(0, igual);
    return nome.substr(0, nome.find('_'));
}

// The field names of a row, without its tag.
std::string CamposDe(const std::string& nome)
{
    const auto igual = nome.find('=');
    return igual == std::string::npos ? nome : nome.substr(igual + 1);
}

std::vector<std::string> Nomes(const std::string& lista)
{
    std::vector<std::string> nomes;
    std::stringstream in(CamposDe(lista));
    for (std::string n; std::getline(in, n, '|');)
        nomes.push_back(n);
    return nomes;
}


// The value of the first of the names that has one.
std::string ValorDe(const BlocoTX2& bloco, const std::string& nomes)
{
    // The row's order decides, not the block's: for "A|B" with both filled, A is taken even when B
    // comes first in the text.
    for (const auto& n : Nomes(nomes))
        if (auto v = bloco.Valor(n); !v.empty())
            return v;
    return {};
}

bool Iguais(const std::string& a, const std::string& b) { return Minusculas(a) == Minusculas(b); }

// Fills the element tree in two steps: TemValor looks ahead to see whether an optional part has
// anything to write, and Preenche then creates it. It keeps references, so the table, the choices
// and the root block must outlive it.
class Gerador {
public:
    Gerador(const TabelaLeiaute& tabela, const Escolhas& escolhas, const BlocoTX2& raiz)
        : tabela_(tabela), escolhas_(escolhas), raiz_(raiz)
    {
    }

    void Preenche(No& pai, std::size_t inicio, std::size_t fim, const BlocoTX2& bloco) const
    {
        Preenche(pai, tabela_, inicio, fim, bloco);
    }

private:
    const TabelaLeiaute& tabela_;
    const Escolhas& escolhas_;
    const BlocoTX2& raiz_;

    // Row i must be one that opens a group, repetition or sequence. For the rows "a{", "b{", "}",
    // "}" starting at 0, the level goes 1, 2, 1, 0 and the result is 3.
    static std::size_t FimDe(const TabelaLeiaute& t, std::size_t i)
    {
        int nivel = 0;
        for (std::size_t j = i; j < t.size(); ++j) {
            const Row r = LeRow(t[j]);
            if (r.tipo == Linha::Grupo || r.tipo == Linha::Repetido || r.tipo == Linha::Sequencia)
                ++nivel;
            else if (r.tipo == Linha::Fim && --nivel == 0)
                return j;
        }
        throw std::logic_error(std::string("Tabela de leiaute sem fim para ") + t[i]);
    }

    // Called for the same row and block by TemValor and again by Preenche, so a choice function
    // has to give the same answer both times.
    Escolha Escolhe(const std::string& nome, const BlocoTX2& bloco) const
    {
        for (const auto& [n, f] : escolhas_.grupos)
            if (n == nome)
                return f(bloco);
        throw std::logic_error("Grupo de escolha desconhecido: " + nome);
    }

    // The blocks of the type inside the current one; "/TIPO": inside the document itself.
    std::vector<const BlocoTX2*> Blocos(const BlocoTX2& bloco, const std::string& tipo) const
    {
        const bool daRaiz = !tipo.empty() && tipo[0] == '/';
        std::vector<const BlocoTX2*> blocos;
        // Looks at direct children only and keeps their order, which becomes the order of the
        // repeated elements. The pointers refer to the block tree itself.
        for (const auto& f : (daRaiz ? raiz_ : bloco).filhos)
            if (Iguais(f.tipo, daRaiz ? tipo.substr(1) : tipo))
                blocos.push_back(&f);
        return blocos;
    }

    // Rows of nested groups and sequences need no recursion, as they read the same block and the
    // loop simply walks through them. Required marks play no part here: a required row without a
    // value does not make its group due.
    bool TemValor(const TabelaLeiaute& t, std::size_t inicio, std::size_t fim, const BlocoTX2& bloco) const
    {
        for (std::size_t i = inicio; i < fim; ++i) {
            const Row r = LeRow(t[i]);
            if ((r.tipo == Linha::Folha || r.tipo == Linha::Atributo) && !ValorDe(bloco, r.nome).empty())
                return true;
            if (r.tipo == Linha::Repetido) {
                const std::size_t j = FimDe(t, i);
                for (const BlocoTX2* b : Blocos(bloco, r.tipoBloco))
                    if (TemValor(t, i + 1, j, *b))
                        return true;
                // Jumps over the repetition's rows, which belong to its own blocks and would
                // otherwise be looked up in the current one.
                i = j;
            }
            // A chosen table is enough to make the enclosing group due, whether or not its fields
            // have values.
            if (r.tipo == Linha::Escolha && Escolhe(r.nome, bloco).tabela)
                return true;
        }
        return false;
    }

    static void Falta(const std::string& campo)
    {
        throw CampoRecusado(Nomes(campo).front(), "Campo obrigatório não informado: " + Nomes(campo).front());
    }

    // The first required field of a group that is due and has none of its rows filled.
    static std::string PrimeiroObrigatorio(const TabelaLeiaute& t, std::size_t inicio, std::size_t fim)
    {
        // Goes through nested rows too. With no required field, the caller's opening row, just
        // before inicio, stands in as the name; inicio must therefore be at least 1.
        for (std::size_t i = inicio; i < fim; ++i)
            if (const Row r = LeRow(t[i]); (r.tipo == Linha::Folha || r.tipo == Linha::Atributo) && r.obrigatorio)
                return r.nome;
        return t[inicio - 1];
    }

    // Handles rows inicio up to but not including fim. A required field counts only once its group
    // is entered: in an optional group with no values it raises nothing, but one filled neighbour
    // makes it mandatory.
    void Preenche(No& pai, const TabelaLeiaute& t, std::size_t inicio, std::size_t fim, const BlocoTX2& bloco) const
    {
        for (std::size_t i = inicio; i < fim; ++i) {
            const Row r = LeRow(t[i]);
            switch (r.tipo) {
            case Linha::Folha:
            case Linha::Atributo: {
                // The leaf keeps the row's first name as its field even when an alternative
                // supplied the value: for "A|B" filled through B, a later schema error names A.
                const std::string valor = ValorDe(bloco, r.nome);
                if (valor.empty()) {
                    if (r.obrigatorio)
                        Falta(r.nome);
                    break;
                }
                const std::string tag = TagDe(r.nome);
                if (r.tipo == Linha::Atributo)
                    pai.atributos.emplace_back(tag, valor);
                else
                    pai.filhos.push_back({tag, valor, Nomes(r.nome).front(), true, {}, {}});
                break;
            }
            case Linha::Grupo:
            case Linha::Sequencia: {
                const std::size_t j = FimDe(t, i);
                // A required group is entered even when empty, so its first required field without
                // a value raises the error; with none, an empty element is written.
                if (r.obrigatorio || TemValor(t, i + 1, j, bloco)) {
                    if (r.tipo == Linha::Sequencia) {
                        Preenche(pai, t, i + 1, j, bloco);
                    } else {
                        pai.filhos.push_back({r.nome, {}, {}, false, {}, {}});
                        // The reference from back() stays valid through the recursion, which adds
                        // to the child's own filhos and not to pai.filhos.
                        Preenche(pai.filhos.back(), t, i + 1, j, bloco);
                    }
                }
                i = j;
                break;
            }
            case Linha::Repetido: {
                const std::size_t j = FimDe(t, i);
                bool algum = false;
                for (const BlocoTX2* b : Blocos(bloco, r.tipoBloco)) {
                    // A block without values is skipped and does not satisfy a required
                    // repetition.
                    if (!TemValor(t, i + 1, j, *b))
                        continue;
                    // The name "." adds no element for the block: its rows go straight into the
                    // parent, attributes included.
                    if (r.nome == ".") {
                        Preenche(pai, t, i + 1, j, *b);
                    } else {
                        pai.filhos.push_back({r.nome, {}, {}, false, {}, {}});
                        Preenche(pai.filhos.back(), t, i + 1, j, *b);
                    }
                    algum = true;
                }
                if (r.obrigatorio && !algum)
                    Falta(PrimeiroObrigatorio(t, i + 1, j));
                i = j;
                break;
            }
            case Linha::Escolha: {
                const Escolha e = Escolhe(r.nome, bloco);
                if (e.tabela) {
                    pai.filhos.push_back({e.tag, {}, {}, false, {}, {}});
                    // The chosen table is filled from the same block, over its full length; FimDe
                    // works on that table since it is passed along.
                    Preenche(pai.filhos.back(), *e.tabela, 0, e.tabela->size(), bloco);
                }
                break;
            }
            case Linha::Fim:
                break;
            }
        }
    }
};

// Adds one campoDaLinha entry for each line break written, so entry n-1 belongs to line n. A value
// holding a line break would shift this; those read by LeTX2 hold none, as it splits at line ends.
void Escreve(const No& no, XmlGerado& saida)
{
    std::string abre = "<" + no.tag;
    for (const auto& [nome, valor] : no.atributos)
        abre += " " + nome + "=\"" + EscapaXml(valor) + "\"";
    if (no.folha) {
        saida.xml += abre + ">" + EscapaXml(no.texto) + "</" + no.tag + ">\n";
        saida.campoDaLinha.push_back(no.campo);
        return;
    }
    saida.xml += abre + ">\n";
    saida.campoDaLinha.push_back("<" + no.tag + ">");
    for (const No& f : no.filhos)
        Escreve(f, saida);
    saida.xml += "</" + no.tag + ">\n";
    saida.campoDaLinha.push_back("</" + no.tag + ">");
}

// Parsed schemas by file, kept for the run: the national ones take a while to read.
struct Esquemas {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<xmlSchema>> lidos;

    std::shared_ptr<xmlSchema> De(const std::string& arquivo)
    {
        // Held during the parse as well, so threads asking for the same schema parse it once and
        // the others wait.
        std::lock_guard lock(mutex);
        if (const auto e = lidos.find(arquivo); e != lidos.end())
            return e->second;
        std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> contexto(
            xmlSchemaNewParserCtxt(arquivo.c_str()), xmlSchemaFreeParserCtxt);
        if (!contexto)
            throw std::runtime_error("Esquema não encontrado: " + arquivo);
        // The empty handler keeps libxml2 from printing its messages; failure is seen from the
        // null result below.
        xmlSchemaSetParserStructuredErrors(contexto.get(), [](void*, xmlError*) {}, nullptr);
        std::shared_ptr<xmlSchema> esquema(xmlSchemaParse(contexto.get()), xmlSchemaFree);
        if (!esquema)
            throw std::runtime_error("Esquema ilegível: " + arquivo);
        // Reached only on success, so a failed file is tried again at the next call. A parsed one
        // is not read again, even if it changes on disk.
        lidos[arquivo] = esquema;
        return esquema;
    }
};

Esquemas& Cache()
{
    static Esquemas cache;
    return cache;
}

}

// The line must hold no line break of its own, or the entries after it would no longer match their
// lines.
void AcrescentaLinha(XmlGerado& saida, const std::string& linha, const std::string& campo)
{
    saida.xml += linha + "\n";
    saida.campoDaLinha.push_back(campo);
}

void Acrescenta(XmlGerado& saida, const XmlGerado& parte)
{
    saida.xml += parte.xml;
    saida.campoDaLinha.insert(saida.campoDaLinha.end(), parte.campoDaLinha.begin(), parte.campoDaLinha.end());
}

// The block is also the root for "/TIPO" lookups. The given attributes come before those from the
// table's '@' rows. CampoRecusado is thrown before any text is written.
XmlGerado GeraXml(const std::string& raiz, const std::vector<std::pair<std::string, std::string>>& atributos,
                  const TabelaLeiaute& tabela, const BlocoTX2& bloco, const Escolhas& escolhas)
{
    No no{raiz, {}, {}, false, atributos, {}};
    Gerador(tabela, escolhas, bloco).Preenche(no, 0, tabela.size(), bloco);
    XmlGerado saida;
    Escreve(no, saida);
    return saida;
}

std::vector<ErroEsquema> ValidaEsquema(const std::string& xml, const std::string& esquema)
{
    // Declared before the validation context, and so released after it; the context uses the
    // schema and does not own it.
    const auto schema = Cache().De(esquema);
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "documento.xml", nullptr, XML_PARSE_NONET),
        xmlFreeDoc);
    if (!doc)
        return {{0, "XML mal formado"}};
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> contexto(
        xmlSchemaNewValidCtxt(schema.get()), xmlSchemaFreeValidCtxt);
    std::vector<ErroEsquema> erros;
    xmlSchemaSetValidStructuredErrors(
        contexto.get(),
        [](void* dados, xmlError* erro) {
            std::string mensagem = erro->message ? erro->message : "";
            while (!mensagem.empty() && mensagem.back() == '\n')
                mensagem.pop_back();
            static_cast<std::vector<ErroEsquema>*>(dados)->push_back({erro->line, mensagem});
        },
        &erros);
    // A refusal that reported no message still gets an entry, since callers take an empty list for
    // success.
    if (xmlSchemaValidateDoc(contexto.get(), doc.get()) != 0 && erros.empty())
        erros.push_back({0, "documento recusado pelo esquema"});
    return erros;
}

std::string DataHoraRecebimento()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char texto[32];
    std::strftime(texto, sizeof texto, "%Y-%m-%dT%H:%M:%S", &tm);
    // tm_gmtoff is in seconds east of UTC: -10800 gives -180 minutes and "-03:00". The sign is
    // written apart, so labs keeps the hours and the remainder positive.
    const long minutos = tm.tm_gmtoff / 60;
    char fuso[32];
    std::snprintf(fuso, sizeof fuso, "%c%02ld:%02ld", minutos < 0 ? '-' : '+', std::labs(minutos) / 60,
                  std::labs(minutos) % 60);
    return std::string(texto) + fuso;
}

std::string ErrosDeEsquema(const std::string& xml, const std::string& esquemaNacional)
{
    std::string texto;
    for (const auto& e : ValidaEsquema(xml, PastaEsquemas() + "/" + esquemaNacional))
        texto += std::to_string(e.linha) + ": " + e.mensagem + "\n";
    return texto;
}

// Gives 15 characters, 1 + 4 + 1 + 9. In the access key the first four digits are the state and
// year, and the nine from position 25 are the document number. The same key and evento give the
// same protocol again.
std::string ProtocoloSefaz(const std::string& chave, char evento)
{
    // Without this check a key of 25 to 33 characters would silently give a shorter protocol, as
    // substr cuts at the end.
    if (chave.size() != 44)
        throw std::runtime_error("Chave de acesso inválida para o protocolo: " + chave);
    return "1" + chave.substr(0, 4) + evento + chave.substr(25, 9);
}

std::string PastaEsquemas()
{
    const std::string pasta = TALVO_EDOC_ESQUEMAS;
    // Tested at each call, so a missing folder is reported by its path here and not later as an
    // unreadable schema.
    if (!std::filesystem::is_directory(pasta))
        throw std::runtime_error("Pasta dos esquemas nacionais não encontrada: " + pasta);
    return pasta;
}

// Takes esquema as a complete path, unlike ErrosDeEsquema, which puts the folder in front. Only
// the first error is reported.
void ConfereEsquema(const XmlGerado& gerado, const std::string& esquema, const std::string& documento)
{
    const auto erros = ValidaEsquema(gerado.xml, esquema);
    if (erros.empty())
        return;
    const ErroEsquema& e = erros.front();
    const bool temLinha = e.linha > 0 && static_cast<std::size_t>(e.linha) <= gerado.campoDaLinha.size();
    const std::string campo = temLinha ? gerado.campoDaLinha[static_cast<std::size_t>(e.linha) - 1] : std::string();
    throw CampoRecusado(campo, "Falha no schema XML " + documento + (campo.empty() ? "" : ", campo " + campo) + ": " +
                                   e.mensagem);
}

}
