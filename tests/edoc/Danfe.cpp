/*
 * Turns the authorised XML of an electronic invoice, manifest or transport document into the pages
 * of its printed form, and those pages into PDF bytes. LeAutorizado parses the text and refuses it
 * without the inner element or a 44-character key; the page functions then read values by element
 * path and place them through Folha, which appends items to one page. Missing elements read as
 * empty text all the way down, so optional groups need no checks of their own. In the invoice the
 * drawing functions hand down the height at which the next block starts, and its items may run
 * over several sheets. The other two prints use fixed positions on a single page.
 */
#include "tests/edoc/Danfe.h"

#include "platform/report/Barcode.h"
#include "platform/report/Render.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <sstream>
#include <stdexcept>

namespace edoc::testing {

namespace {

using platform::report::Align;
using platform::report::Font;
using platform::report::Item;
using platform::report::ItemKind;
using platform::report::ReportPage;

// The child elements of a node by local name, along a path such as "emit/enderEmit/xLgr".
const xmlNode* Filho(const xmlNode* no, const std::string& nome)
{
    // A null node has no children, so a search below a missing element simply gives null. The name
    // is compared without its namespace prefix, which libxml keeps apart from it.
    for (const xmlNode* c = no ? no->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && nome == reinterpret_cast<const char*>(c->name))
            return c;
    return nullptr;
}

// Goes down one level for each part of the path, taking the first child of that name, and stops
// with null at the first part not found. An empty path gives the node itself.
const xmlNode* Caminho(const xmlNode* no, const std::string& caminho)
{
    std::stringstream in(caminho);
    for (std::string parte; no && std::getline(in, parte, '/');)
        no = Filho(no, parte);
    return no;
}

// Gives empty text for a missing element as well as for an empty one, so callers cannot tell the
// two apart.
std::string Texto(const xmlNode* no, const std::string& caminho)
{
    const xmlNode* achado = Caminho(no, caminho);
    if (!achado)
        return {};
    // xmlNodeGetContent allocates its result, which the caller must release with xmlFree; the
    // pointer does so on every way out.
    std::unique_ptr<xmlChar, decltype(xmlFree)> conteudo(xmlNodeGetContent(achado), xmlFree);
    return conteudo ? reinterpret_cast<const char*>(conteudo.get()) : "";
}

// Direct children only, in document order; empty for a null node.
std::vector<const xmlNode*> Filhos(const xmlNode* no, const std::string& nome)
{
    std::vector<const xmlNode*> filhos;
    for (const xmlNode* c = no ? no->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && nome == reinterpret_cast<const char*>(c->name))
            filhos.push_back(c);
    return filhos;
}

// The first element below of the name, at any depth (the ICMS group's situation element).
const xmlNode* PrimeiroFilho(const xmlNode* no)
{
    // Takes the first direct child element whatever its name. The ICMS element wraps a single
    // group whose name changes with the tax situation, so it cannot be asked for by name.
    for (const xmlNode* c = no ? no->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            return c;
    return nullptr;
}

// Splits the text into groups set apart by a blank: a key of 44 digits in fours gives eleven
// groups. A last group may be shorter.
std::string Agrupa(const std::string& digitos, std::size_t tamanho)
{
    std::string saida;
    for (std::size_t i = 0; i < digitos.size(); i += tamanho)
        saida += (i ? " " : "") + digitos.substr(i, tamanho);
    return saida;
}

// "3001" -> "000.003.001", as the document numbers its notes.
std::string NumeroNota(const std::string& nNF)
{
    // Pads to nine digits: "3001" has four, so five zeros go in front. The size test keeps the
    // unsigned subtraction from wrapping on a longer number, whose extra digits then end up in the
    // last group.
    const std::string nove = std::string(nNF.size() < 9 ? 9 - nNF.size() : 0, '0') + nNF;
    return nove.substr(0, 3) + "." + nove.substr(3, 3) + "." + nove.substr(6);
}

// Formats by length: 14 digits such as 12345678000195 become 12.345.678/0001-95, and a CPF of 11
// digits such as 12345678909 becomes 123.456.789-09. Other lengths are shown as they came, the
// CNPJ before the CPF, and with neither present the result is empty.
std::string Documento(const xmlNode* pessoa)
{
    const std::string cnpj = Texto(pessoa, "CNPJ");
    if (cnpj.size() == 14)
        return cnpj.substr(0, 2) + "." + cnpj.substr(2, 3) + "." + cnpj.substr(5, 3) + "/" + cnpj.substr(8, 4) + "-" +
               cnpj.substr(12);
    const std::string cpf = Texto(pessoa, "CPF");
    if (cpf.size() == 11)
        return cpf.substr(0, 3) + "." + cpf.substr(3, 3) + "." + cpf.substr(6, 3) + "-" + cpf.substr(9);
    return cnpj.empty() ? cpf : cnpj;
}

// "2026-12-01T08:30:00-04:00" -> "01/12/2026" and "08:30:00".
std::string Data(const std::string& iso) { return iso.size() >= 10 ? iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4) : iso; }
// Cuts the time out as written, without converting the offset behind it. Text too short to hold a
// time gives nothing, whereas Data hands short text back unchanged.
std::string Hora(const std::string& iso) { return iso.size() >= 19 ? iso.substr(11, 8) : std::string(); }

// Only changes the decimal point to a comma and keeps all decimals, without grouping: "1234.5000"
// becomes "1234,5000". Quantities and unit prices go through here because their number of decimals
// varies.
std::string Quantidade(const std::string& valor)
{
    std::string saida = valor;
    const auto ponto = saida.find('.');
    if (ponto != std::string::npos)
        saida[ponto] = ',';
    return saida;
}

const char* FretePorConta(const std::string& modFrete)
{
    // The position in the table is the code itself, 0 to 4; code 9 is handled apart because 5 to 8
    // have no text.
    static const char* const textos[] = {"0-REMETENTE (CIF)", "1-DESTINATÁRIO (FOB)", "2-TERCEIROS",
                                         "3-PRÓPRIO REMETENTE", "4-PRÓPRIO DESTINATÁRIO"};
    if (modFrete == "9")
        return "9-SEM TRANSPORTE";
    // Text that is not exactly one character gives -1, and a character that is no digit falls
    // outside 0 to 4, so both print as blank.
    const int m = modFrete.size() == 1 ? modFrete[0] - '0' : -1;
    return m >= 0 && m <= 4 ? textos[m] : "";
}

class Folha {
public:
    // Keeps a reference to the page and does not own it. The page must stay where it is for as
    // long as this object draws, which matters when pages live in a growing vector.
    explicit Folha(ReportPage& pagina) : pagina_(pagina) {}

    void Caixa(double x, double y, double w, double h)
    {
        Item i;
        i.kind = ItemKind::Rectangle;
        i.x = x, i.y = y, i.width = w, i.height = h, i.line_width = 0.2;
        pagina_.items.push_back(i);
    }
    // The optional name lets an item be found again after drawing, as Danfe does with "folha".
    void Escreve(double x, double y, double w, double h, const std::string& texto, double tamanho, bool negrito = false,
                 Align alinhamento = Align::Left, const std::string& nome = {})
    {
        Item i;
        i.kind = ItemKind::Text;
        i.name = nome;
        i.x = x, i.y = y, i.width = w, i.height = h;
        i.text = texto;
        i.font = Font{"Arial", tamanho, negrito, false, false};
        i.align = alinhamento;
        pagina_.items.push_back(i);
    }
    // A framed field: its label in small capitals at the top, its value below.
    void Campo(double x, double y, double w, double h, const std::string& rotulo, const std::string& valor,
               Align alinhamento = Align::Left)
    {
        // With a height of 7 the label takes 0.3 to 2.5 and the value 2.6 to 6.8, just inside the
        // frame. The value item is named after its label, so it can be looked up by the printed
        // caption.
        Caixa(x, y, w, h);
        Escreve(x + 0.7, y + 0.3, w - 1.4, 2.2, rotulo, 5);
        Escreve(x + 0.7, y + 2.6, w - 1.4, h - 2.8, valor, 7.5, false, alinhamento, rotulo);
    }
    void Titulo(double y, const std::string& titulo) { Escreve(5, y, 200, 3, titulo, 6, true); }
    void Barras(double x, double y, double w, double h, const std::string& digitos)
    {
        Item i;
        i.kind = ItemKind::Barcode;
        i.name = "codigo de barras";
        i.x = x, i.y = y, i.width = w, i.height = h;
        i.text = digitos;
        // Code 128 set C packs two digits into each symbol, so it suits the 44-digit key, which
        // takes 22 symbols. The digits are also kept as the item's text.
        i.bars = platform::report::Code128C(digitos);
        pagina_.items.push_back(i);
    }

private:
    ReportPage& pagina_;
};

// The nodes point into the parsed document, so a Nota is valid only while the Autorizado it came
// from exists.
struct Nota {
    const xmlNode* infNFe = nullptr;
    const xmlNode* infProt = nullptr;
    std::string chave;
};

// An authorised document read: its inner element, its protocol and the key the protocol carries.
struct Autorizado {
    // Owns the parsed tree into which inf and prot point. Moving the struct passes on the tree
    // without moving its nodes, so both pointers stay valid in the returned value.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc{nullptr, xmlFreeDoc};
    const xmlNode* inf = nullptr;
    const xmlNode* prot = nullptr;
    std::string chave;
};

// The document "<doc>/<inf>" and its protocol "prot<doc>/infProt"; refused, naming the document and
// its auxiliary print, when either or the key is missing.
Autorizado LeAutorizado(const std::string& xml, const std::string& docTag, const std::string& infTag,
                        const std::string& documento, const std::string& auxiliar)
{
    Autorizado a;
    // Gives null when the text is not well-formed XML, which the lines below carry on as missing
    // nodes. XML_PARSE_NONET keeps the parser from fetching anything over the network.
    a.doc.reset(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "autorizado.xml", nullptr, XML_PARSE_NONET));
    const xmlNode* raiz = a.doc ? xmlDocGetRootElement(a.doc.get()) : nullptr;
    // The root's own name is not looked at, only what lies below it. With "NFe" and "infNFe" the
    // paths are NFe/infNFe and protNFe/infProt, and the key is read from chNFe.
    a.inf = Caminho(raiz, docTag + "/" + infTag);
    a.prot = Caminho(raiz, "prot" + docTag + "/infProt");
    a.chave = Texto(a.prot, "ch" + docTag);
    // One test covers several cases: unreadable XML leaves inf null, and a missing protocol or key
    // leaves the text empty, which is not 44 long.
    if (!a.inf || a.chave.size() != 44)
        throw std::runtime_error("O XML autorizado " + documento + " não pôde ser lido para o " + auxiliar);
    return a;
}

std::string DataHora(const std::string& iso) { return Data(iso) + " " + Hora(iso); }

// Number, date and time in one line, the time ending in front of the offset.
std::string Protocolo(const xmlNode* prot) { return Texto(prot, "nProt") + " - " + DataHora(Texto(prot, "dhRecbto")); }

// The emitter's box at the top left of the one-sheet prints: name, CNPJ, registration and address.
void EmitenteEmCaixa(Folha& f, const xmlNode* emit, double largura)
{
    // The width is the caller's because the title box starts where this one ends: 110 gives 115 in
    // the manifest and 95 gives 100 in the transport document.
    const xmlNode* ende = Filho(emit, "enderEmit");
    f.Caixa(5, 5, largura, 28);
    f.Escreve(6, 6, largura - 2, 5, Texto(emit, "xNome"), 10, true, Align::Left, "emitente");
    f.Escreve(6, 12, largura - 2, 20,
              "CNPJ: " + Documento(emit) + "   IE: " + Texto(emit, "IE") + "\n" + Texto(ende, "xLgr") + ", " +
                  Texto(ende, "nro") + " - " + Texto(ende, "xBairro") + "\n" + Texto(ende, "xMun") + " - " +
                  Texto(ende, "UF") + "   CEP " + Texto(ende, "CEP"),
              7, false, Align::Left, "endereco emitente");
}

// The remarks, headed by the homologation warning when the document was issued there.
std::string Observacoes(const xmlNode* ide, const std::string& texto)
{
    // The warning is put in front even when there are no remarks, so a test document shows it in
    // any case.
    return Texto(ide, "tpAmb") == "2" ? "EMITIDO EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL\n" + texto : texto;
}

// The emitter, the DANFE box and the key's box: the head of every sheet.
double Cabecalho(Folha& f, const Nota& n, double y, int folha, int folhas)
{
    // Takes the starting height and returns the one for the next block, 47 further down: 32 for
    // the boxes, 7 for each of two rows of fields and 1 of space. Starting at 24 it gives 71, and
    // at 5 it gives 52.
    const xmlNode* emit = Filho(n.infNFe, "emit");
    const xmlNode* ende = Filho(emit, "enderEmit");
    const xmlNode* ide = Filho(n.infNFe, "ide");
    f.Caixa(5, y, 80, 32);
    f.Escreve(6, y + 1, 78, 5, Texto(emit, "xNome"), 10, true, Align::Center, "emitente");
    f.Escreve(6, y + 9, 78, 20,
              Texto(ende, "xLgr") + ", " + Texto(ende, "nro") + "\n" + Texto(ende, "xBairro") + " - CEP " +
                  Texto(ende, "CEP") + "\n" + Texto(ende, "xMun") + " - " + Texto(ende, "UF") + "\nFone: " +
                  Texto(ende, "fone"),
              7, false, Align::Center, "endereco emitente");
    f.Caixa(85, y, 32, 32);
    f.Escreve(86, y + 1, 30, 5, "DANFE", 12, true, Align::Center);
    f.Escreve(86, y + 6, 30, 6, "DOCUMENTO AUXILIAR DA\nNOTA FISCAL ELETRÔNICA", 5.5, false, Align::Center);
    f.Escreve(86, y + 13, 30, 6, "0 - ENTRADA\n1 - SAÍDA", 6);
    // A small box beside the two-line legend, holding the 0 or 1 that applies to this note.
    f.Caixa(108, y + 13.5, 6, 5);
    f.Escreve(108, y + 13.8, 6, 4.5, Texto(ide, "tpNF"), 9, true, Align::Center, "tipo");
    f.Escreve(86, y + 20, 30, 4, "Nº " + NumeroNota(Texto(ide, "nNF")), 8, true, Align::Center, "numero");
    f.Escreve(86, y + 24, 30, 4, "SÉRIE " + Texto(ide, "serie"), 8, true, Align::Center, "serie");
    // The item's name matters: Danfe finds it as "folha" and writes the final numbers, so those
    // passed in here are only provisional.
    f.Escreve(86, y + 28, 30, 3, "FOLHA " + std::to_string(folha) + "/" + std::to_string(folhas), 7, false,
              Align::Center, "folha");
    f.Caixa(117, y, 88, 14);
    f.Barras(120, y + 1.5, 82, 11, n.chave);
    f.Campo(117, y + 14, 88, 7, "CHAVE DE ACESSO", Agrupa(n.chave, 4), Align::Center);
    f.Caixa(117, y + 21, 88, 11);
    f.Escreve(118, y + 22.5, 86, 8,
              "Consulta de autenticidade no portal nacional da NF-e\nou no site da Sefaz Autorizadora", 7, false,
              Align::Center);
    y += 32;
    f.Campo(5, y, 112, 7, "NATUREZA DA OPERAÇÃO", Texto(ide, "natOp"));
    f.Campo(117, y, 88, 7, "PROTOCOLO DE AUTORIZAÇÃO DE USO", Protocolo(n.infProt), Align::Center);
    y += 7;
    f.Campo(5, y, 67, 7, "INSCRIÇÃO ESTADUAL", Texto(emit, "IE"));
    f.Campo(72, y, 67, 7, "INSCRIÇÃO ESTADUAL DO SUBST. TRIBUT.", Texto(emit, "IEST"));
    f.Campo(139, y, 66, 7, "CNPJ / CPF", Documento(emit));
    return y + 8;
}

// The receipt stub sits at a fixed place at the top of the first sheet. Its boxes end at 21, and
// the 24 returned leaves room before the head.
double Canhoto(Folha& f, const Nota& n)
{
    const xmlNode* ide = Filho(n.infNFe, "ide");
    f.Caixa(5, 5, 165, 16);
    f.Escreve(6, 6, 163, 6,
              "RECEBEMOS DE " + Texto(n.infNFe, "emit/xNome") +
                  " OS PRODUTOS E/OU SERVIÇOS CONSTANTES DA NOTA FISCAL ELETRÔNICA INDICADA AO LADO",
              6, false, Align::Left, "canhoto");
    // Left empty on purpose of the form: date and signature are filled in by hand on delivery.
    f.Campo(5, 13, 40, 8, "DATA DE RECEBIMENTO", "");
    f.Campo(45, 13, 125, 8, "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", "");
    f.Caixa(170, 5, 35, 16);
    f.Escreve(171, 6, 33, 5, "NF-e", 11, true, Align::Center);
    f.Escreve(171, 12, 33, 4, "Nº " + NumeroNota(Texto(ide, "nNF")), 8, true, Align::Center);
    f.Escreve(171, 16, 33, 4, "SÉRIE " + Texto(ide, "serie"), 8, true, Align::Center);
    return 24;
}

// Title and three rows of fields, 25 in all, so a start at 71 returns 96. A note without a
// departure time leaves its date and hour blank, since both come from the same optional element.
double Destinatario(Folha& f, const Nota& n, double y)
{
    const xmlNode* dest = Filho(n.infNFe, "dest");
    const xmlNode* ende = Filho(dest, "enderDest");
    const xmlNode* ide = Filho(n.infNFe, "ide");
    f.Titulo(y, "DESTINATÁRIO / REMETENTE");
    y += 3;
    f.Campo(5, y, 120, 7, "NOME / RAZÃO SOCIAL", Texto(dest, "xNome"));
    f.Campo(125, y, 50, 7, "CNPJ / CPF", Documento(dest));
    f.Campo(175, y, 30, 7, "DATA DA EMISSÃO", Data(Texto(ide, "dhEmi")), Align::Center);
    y += 7;
    f.Campo(5, y, 95, 7, "ENDEREÇO", Texto(ende, "xLgr") + ", " + Texto(ende, "nro"));
    f.Campo(100, y, 50, 7, "BAIRRO / DISTRITO", Texto(ende, "xBairro"));
    f.Campo(150, y, 25, 7, "CEP", Texto(ende, "CEP"));
    f.Campo(175, y, 30, 7, "DATA DA SAÍDA/ENTRADA", Data(Texto(ide, "dhSaiEnt")), Align::Center);
    y += 7;
    f.Campo(5, y, 70, 7, "MUNICÍPIO", Texto(ende, "xMun"));
    f.Campo(75, y, 35, 7, "FONE / FAX", Texto(ende, "fone"));
    f.Campo(110, y, 12, 7, "UF", Texto(ende, "UF"));
    f.Campo(122, y, 53, 7, "INSCRIÇÃO ESTADUAL", Texto(dest, "IE"));
    f.Campo(175, y, 30, 7, "HORA DA SAÍDA", Hora(Texto(ide, "dhSaiEnt")), Align::Center);
    return y + 8;
}

double Fatura(Folha& f, const Nota& n, double y)
{
    const auto duplicatas = Filhos(Filho(n.infNFe, "cobr"), "dup");
    // Without instalments the block takes no room at all, not even its title, and the next one
    // moves up.
    if (duplicatas.empty())
        return y;
    f.Titulo(y, "FATURA / DUPLICATAS");
    y += 3;
    const double largura = 200.0 / 6;
    for (std::size_t i = 0; i < duplicatas.size(); ++i) {
        // Six boxes to a row. The eighth instalment (i = 7) falls in column 1 of the second row,
        // so it stands one width to the right and 9 lower than the first.
        const double x = 5 + largura * static_cast<double>(i % 6);
        const double linha = y + 9 * static_cast<double>(i / 6);
        f.Caixa(x, linha, largura, 9);
        f.Escreve(x + 0.7, linha + 0.5, largura - 1.4, 8,
                  "Num. " + Texto(duplicatas[i], "nDup") + "\nVenc. " + Data(Texto(duplicatas[i], "dVenc")) +
                      "\nValor R$ " + ValorBrasileiro(Texto(duplicatas[i], "vDup")),
                  6.5, false, Align::Left, "duplicata");
    }
    // Adding 5 before dividing rounds the rows up: 7 instalments give 12 / 6 = 2 rows, so 18 plus
    // 1 of space is added.
    return y + 9 * static_cast<double>((duplicatas.size() + 5) / 6) + 1;
}

double Impostos(Folha& f, const Nota& n, double y)
{
    const xmlNode* tot = Caminho(n.infNFe, "total/ICMSTot");
    f.Titulo(y, "CÁLCULO DO IMPOSTO");
    y += 3;
    struct Coluna {
        const char* rotulo;
        const char* tag;
    };
    // Each label stands beside the element it prints, in the order of the form. A total that the
    // XML leaves out is printed as 0,00, not as a blank.
    const Coluna linhas[2][7] = {
        {{"BASE DE CÁLCULO DO ICMS", "vBC"}, {"VALOR DO ICMS", "vICMS"}, {"BASE DE CÁLC. ICMS S.T.", "vBCST"},
         {"VALOR DO ICMS SUBST.", "vST"}, {"V. IMP. IMPORTAÇÃO", "vII"}, {"VALOR DO PIS", "vPIS"},
         {"V. TOTAL PRODUTOS", "vProd"}},
        {{"VALOR DO FRETE", "vFrete"}, {"VALOR DO SEGURO", "vSeg"}, {"DESCONTO", "vDesc"},
         {"OUTRAS DESPESAS", "vOutro"}, {"VALOR TOTAL IPI", "vIPI"}, {"VALOR DA COFINS", "vCOFINS"},
         {"V. TOTAL DA NOTA", "vNF"}}};
    for (const auto& linha : linhas) {
        for (int c = 0; c < 7; ++c)
            f.Campo(5 + c * 200.0 / 7, y, 200.0 / 7, 7, linha[c].rotulo, ValorBrasileiro(Texto(tot, linha[c].tag)),
                    Align::Right);
        y += 7;
    }
    return y + 1;
}

// Carrier, vehicle and volumes are optional; a missing group just leaves its fields empty. Of
// several volume groups only the first is shown. The block takes 25 in height.
double Transporte(Folha& f, const Nota& n, double y)
{
    const xmlNode* transp = Filho(n.infNFe, "transp");
    const xmlNode* t = Filho(transp, "transporta");
    const xmlNode* veic = Filho(transp, "veicTransp");
    const xmlNode* vol = Filho(transp, "vol");
    f.Titulo(y, "TRANSPORTADOR / VOLUMES TRANSPORTADOS");
    y += 3;
    f.Campo(5, y, 70, 7, "NOME / RAZÃO SOCIAL", Texto(t, "xNome"));
    f.Campo(75, y, 35, 7, "FRETE POR CONTA", FretePorConta(Texto(transp, "modFrete")));
    f.Campo(110, y, 22, 7, "CÓDIGO ANTT", Texto(veic, "RNTC"));
    f.Campo(132, y, 22, 7, "PLACA DO VEÍCULO", Texto(veic, "placa"));
    f.Campo(154, y, 10, 7, "UF", Texto(veic, "UF"));
    f.Campo(164, y, 41, 7, "CNPJ / CPF", Documento(t));
    y += 7;
    f.Campo(5, y, 90, 7, "ENDEREÇO", Texto(t, "xEnder"));
    f.Campo(95, y, 59, 7, "MUNICÍPIO", Texto(t, "xMun"));
    f.Campo(154, y, 10, 7, "UF", Texto(t, "UF"));
    f.Campo(164, y, 41, 7, "INSCRIÇÃO ESTADUAL", Texto(t, "IE"));
    y += 7;
    f.Campo(5, y, 30, 7, "QUANTIDADE", Texto(vol, "qVol"));
    f.Campo(35, y, 40, 7, "ESPÉCIE", Texto(vol, "esp"));
    f.Campo(75, y, 35, 7, "MARCA", Texto(vol, "marca"));
    f.Campo(110, y, 35, 7, "NUMERAÇÃO", Texto(vol, "nVol"));
    f.Campo(145, y, 30, 7, "PESO BRUTO", Quantidade(Texto(vol, "pesoB")), Align::Right);
    f.Campo(175, y, 30, 7, "PESO LÍQUIDO", Quantidade(Texto(vol, "pesoL")), Align::Right);
    return y + 8;
}

// One column of the item table; heading and values share its width and alignment.
struct ColunaItem {
    const char* rotulo;
    double largura;
    Align alinhamento;
};
// The widths add up to 200, the full width between 5 and 205, so widening one column means
// narrowing another. The order must match that of the values in ValoresItem, which are placed by
// position.
const ColunaItem kColunas[] = {
    {"CÓDIGO", 14, Align::Left},      {"DESCRIÇÃO DO PRODUTO / SERVIÇO", 46, Align::Left},
    {"NCM/SH", 13, Align::Center},    {"O/CST", 8, Align::Center},
    {"CFOP", 8, Align::Center},       {"UN", 8, Align::Center},
    {"QUANT.", 15, Align::Right},     {"VALOR UNIT.", 16, Align::Right},
    {"VALOR TOTAL", 16, Align::Right}, {"B.CÁLC. ICMS", 15, Align::Right},
    {"VALOR ICMS", 13, Align::Right}, {"VALOR IPI", 12, Align::Right},
    {"ALÍQ. ICMS", 8, Align::Right},  {"ALÍQ. IPI", 8, Align::Right},
};

// Gives the fourteen texts of one item in the order of kColunas; a value added or moved here needs
// the same change there.
std::vector<std::string> ValoresItem(const xmlNode* det)
{
    const xmlNode* prod = Filho(det, "prod");
    const xmlNode* icms = PrimeiroFilho(Caminho(det, "imposto/ICMS"));
    // This group is present only when the tax is charged. Otherwise the node is null and both
    // value and rate print as 0,00.
    const xmlNode* ipi = Caminho(det, "imposto/IPI/IPITrib");
    // Notes under the ordinary tax rules carry CST and those of the simplified regime carry CSOSN
    // instead. With the origin in front, origin 0 and CST 00 print as 000.
    const std::string cst = Texto(icms, "CST").empty() ? Texto(icms, "CSOSN") : Texto(icms, "CST");
    return {Texto(prod, "cProd"),
            Texto(prod, "xProd"),
            Texto(prod, "NCM"),
            Texto(icms, "orig") + cst,
            Texto(prod, "CFOP"),
            Texto(prod, "uCom"),
            Quantidade(Texto(prod, "qCom")),
            Quantidade(Texto(prod, "vUnCom")),
            ValorBrasileiro(Texto(prod, "vProd")),
            ValorBrasileiro(Texto(icms, "vBC")),
            ValorBrasileiro(Texto(icms, "vICMS")),
            ValorBrasileiro(Texto(ipi, "vIPI")),
            ValorBrasileiro(Texto(icms, "pICMS")),
            ValorBrasileiro(Texto(ipi, "pIPI"))};
}

// Used both to draw the rows and, in Danfe, to work out how many fit, so the two cannot drift
// apart.
constexpr double kAlturaItem = 4;

// Draws the items from inicio up to but not including fim. Title and headings take 3 + 5 = 8
// before the first row, which is the 8 that Danfe subtracts when counting rows.
double Itens(Folha& f, const std::vector<const xmlNode*>& itens, std::size_t inicio, std::size_t fim, double y)
{
    f.Titulo(y, "DADOS DOS PRODUTOS / SERVIÇOS");
    y += 3;
    double x = 5;
    for (const auto& c : kColunas) {
        f.Caixa(x, y, c.largura, 5);
        f.Escreve(x + 0.3, y + 0.5, c.largura - 0.6, 4, c.rotulo, 4.5, true, Align::Center);
        x += c.largura;
    }
    y += 5;
    for (std::size_t i = inicio; i < fim; ++i) {
        const auto valores = ValoresItem(itens[i]);
        // Back to the left edge, since x ended at 205 after the headings or the row before.
        x = 5;
        for (std::size_t c = 0; c < valores.size(); ++c) {
            f.Escreve(x + 0.4, y + 0.4, kColunas[c].largura - 0.8, kAlturaItem - 0.4, valores[c], 6, false,
                      kColunas[c].alinhamento, kColunas[c].rotulo);
            x += kColunas[c].largura;
        }
        y += kAlturaItem;
    }
    return y;
}

void DadosAdicionais(Folha& f, const Nota& n)
{
    const xmlNode* adic = Filho(n.infNFe, "infAdic");
    std::string texto = Texto(adic, "infCpl");
    // The tax authority's text follows the issuer's own, on a new line only if there is something
    // before it.
    if (const std::string fisco = Texto(adic, "infAdFisco"); !fisco.empty())
        texto += (texto.empty() ? "" : "\n") + fisco;
    if (Texto(n.infNFe, "ide/tpAmb") == "2")
        texto = "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL\n" + texto;
    // Fixed near the foot of the sheet and independent of the blocks above it. It starts at 252,
    // which is why the items of the first sheet must end by 250.
    f.Titulo(252, "DADOS ADICIONAIS");
    f.Caixa(5, 255, 130, 37);
    f.Escreve(5.7, 255.3, 128, 2.2, "INFORMAÇÕES COMPLEMENTARES", 5);
    f.Escreve(5.7, 258, 128, 33, texto, 6.5, false, Align::Left, "informacoes complementares");
    f.Caixa(135, 255, 70, 37);
    f.Escreve(135.7, 255.3, 68, 2.2, "RESERVADO AO FISCO", 5);
}

}

std::string ValorBrasileiro(const std::string& valor)
{
    // A missing amount counts as zero.
    if (valor.empty())
        return "0,00";
    // The sign is set aside so that it is not counted as a digit when grouping, and is put back at
    // the end: "-1234.5" becomes "-1.234,50".
    const bool negativo = valor[0] == '-';
    const std::string corpo = negativo ? valor.substr(1) : valor;
    const auto ponto = corpo.find('.');
    const std::string inteiro = corpo.substr(0, ponto);
    std::string decimais = ponto == std::string::npos ? std::string() : corpo.substr(ponto + 1);
    // Fills up to two decimals but does not cut or round longer ones: "0.5" gives 0,50 and
    // "1.2345" gives 1,2345.
    decimais.resize(std::max<std::size_t>(decimais.size(), 2), '0');
    std::string agrupado;
    for (std::size_t i = 0; i < inteiro.size(); ++i) {
        // A dot goes in front of a digit when the digits from there on are a multiple of three. In
        // "1234" that is the second digit, with three left, giving 1.234; the test on i prevents a
        // leading dot.
        if (i > 0 && (inteiro.size() - i) % 3 == 0)
            agrupado += '.';
        agrupado += inteiro[i];
    }
    return (negativo ? "-" : "") + agrupado + "," + decimais;
}

std::vector<ReportPage> Danfe(const std::string& nfeProc)
{
    // Must live until the end of the function, because n and itens point into the tree it owns.
    const Autorizado a = LeAutorizado(nfeProc, "NFe", "infNFe", "da NF-e", "DANFE");
    const Nota n{a.inf, a.prot, a.chave};
    const auto itens = Filhos(n.infNFe, "det");
    // The first sheet holds the stub, the parties, the totals and the additional data; the others
    // continue the items under the head.
    std::vector<ReportPage> paginas(1);
    {
        // Tied to the first page by reference. The loop below adds pages to the vector, which may
        // move them, so everything on the first sheet is drawn before that and f is not used
        // afterwards.
        Folha f(paginas[0]);
        double y = Canhoto(f, n);
        y = Cabecalho(f, n, y, 1, 1);
        y = Destinatario(f, n, y);
        y = Fatura(f, n, y);
        y = Impostos(f, n, y);
        y = Transporte(f, n, y);
        // Counts the rows that fit above 250. Without instalments y is 139 here, so (250 - 139 -
        // 8) / 4 = 25.75 gives 25 rows; one row of instalments takes 13 more and leaves 22.
        const std::size_t cabem = static_cast<std::size_t>((250 - y - 8) / kAlturaItem);
        const std::size_t primeira = std::min(cabem, itens.size());
        Itens(f, itens, 0, primeira, y);
        DadosAdicionais(f, n);
        for (std::size_t inicio = primeira; inicio < itens.size();) {
            paginas.emplace_back();
            // Made anew for each sheet, since adding a page may have moved the earlier ones.
            Folha outra(paginas.back());
            const double topo = Cabecalho(outra, n, 5, 0, 0);
            // A sheet without stub and totals holds more: the head ends at 52, so (290 - 52 - 8) /
            // 4 = 57.5 gives 57 rows. A note of 100 items thus takes three sheets, with 25, 57 and
            // 18.
            const std::size_t fim =
                std::min(itens.size(), inicio + static_cast<std::size_t>((290 - topo - 8) / kAlturaItem));
            Itens(outra, itens, inicio, fim, topo);
            inicio = fim;
        }
    }
    // The sheets are numbered once their count is known.
    for (std::size_t p = 0; p < paginas.size(); ++p)
        for (auto& item : paginas[p].items)
            if (item.name == "folha")
                item.text = "FOLHA " + std::to_string(p + 1) + "/" + std::to_string(paginas.size());
    return paginas;
}

// An unreadable document raises the error of LeAutorizado before any PDF is made.
std::string DanfePdf(const std::string& nfeProc)
{
    return platform::report::PdfBytes(Danfe(nfeProc));
}

std::vector<ReportPage> Damdfe(const std::string& mdfeProc)
{
    // Kept for the whole function, because all the nodes and the key reference below belong to it.
    const Autorizado a = LeAutorizado(mdfeProc, "MDFe", "infMDFe", "do MDF-e", "DAMDFE");
    const xmlNode* inf = a.inf;
    const std::string& chave = a.chave;
    const xmlNode* ide = Filho(inf, "ide");
    const xmlNode* rodo = Caminho(inf, "infModal/rodo");
    const xmlNode* tot = Filho(inf, "tot");
    std::vector<ReportPage> paginas(1);
    Folha f(paginas[0]);
    EmitenteEmCaixa(f, Filho(inf, "emit"), 110);
    f.Caixa(115, 5, 90, 28);
    f.Escreve(116, 6, 88, 5, "DAMDFE", 12, true, Align::Center);
    f.Escreve(116, 12, 88, 6, "Documento Auxiliar de Manifesto Eletrônico\nde Documentos Fiscais", 6.5, false,
              Align::Center);
    f.Barras(118, 20, 84, 12, chave);
    f.Campo(5, 33, 200, 7, "CHAVE DE ACESSO", Agrupa(chave, 4), Align::Center);
    f.Campo(5, 40, 120, 7, "PROTOCOLO DE AUTORIZAÇÃO", Protocolo(a.prot));
    // The manifest writes the road mode as "1", while the transport document writes it as "01".
    // Other modes are shown by their code.
    f.Campo(125, 40, 80, 7, "MODAL", Texto(ide, "modal") == "1" ? "RODOVIÁRIO DE CARGA" : Texto(ide, "modal"));
    const std::pair<const char*, std::string> linha[] = {
        {"MODELO", Texto(ide, "mod")},        {"SÉRIE", Texto(ide, "serie")},
        {"NÚMERO", Texto(ide, "nMDF")},       {"EMISSÃO", DataHora(Texto(ide, "dhEmi"))},
        {"UF CARREG.", Texto(ide, "UFIni")}, {"UF DESCARREG.", Texto(ide, "UFFim")}};
    for (std::size_t i = 0; i < std::size(linha); ++i)
        f.Campo(5 + 200.0 / 6 * static_cast<double>(i), 47, 200.0 / 6, 7, linha[i].first, linha[i].second, Align::Center);
    // Unit code 01 means kilograms; for other codes the label says tonnes. The quantity itself is
    // printed as given, without conversion.
    const std::pair<const char*, std::string> totais[] = {
        {"QTD. CT-e", Texto(tot, "qCTe")}, {"QTD. NF-e", Texto(tot, "qNFe")},
        {"VALOR DA CARGA", ValorBrasileiro(Texto(tot, "vCarga"))},
        {Texto(tot, "cUnid") == "01" ? "PESO TOTAL (KG)" : "PESO TOTAL (TON)", Quantidade(Texto(tot, "qCarga"))}};
    for (std::size_t i = 0; i < std::size(totais); ++i)
        f.Campo(5 + 50.0 * static_cast<double>(i), 54, 50, 7, totais[i].first, totais[i].second, Align::Center);
    // The tractor comes first and each trailer follows on a line of its own.
    std::string veiculos = Texto(rodo, "veicTracao/placa") + " / " + Texto(rodo, "veicTracao/UF");
    for (const xmlNode* reboque : Filhos(rodo, "veicReboque"))
        veiculos += "\n" + Texto(reboque, "placa") + " / " + Texto(reboque, "UF");
    std::string condutores;
    for (const xmlNode* condutor : Filhos(Filho(rodo, "veicTracao"), "condutor"))
        condutores += (condutores.empty() ? "" : "\n") + Texto(condutor, "CPF") + " - " + Texto(condutor, "xNome");
    f.Titulo(62, "MODAL RODOVIÁRIO DE CARGA");
    f.Campo(5, 65, 60, 20, "VEÍCULOS (PLACA / UF)", veiculos);
    f.Campo(65, 65, 30, 20, "RNTRC", Texto(rodo, "infANTT/RNTRC"));
    f.Campo(95, 65, 110, 20, "CONDUTORES (CPF - NOME)", condutores);
    std::string documentos;
    // Goes by unloading town and, within each, lists the invoices before the transport documents,
    // each line repeating the town's name.
    for (const xmlNode* descarga : Filhos(Filho(inf, "infDoc"), "infMunDescarga"))
        for (const char* tipo : {"infNFe", "infCTe"})
            for (const xmlNode* d : Filhos(descarga, tipo))
                documentos += (documentos.empty() ? "" : "\n") + Texto(descarga, "xMunDescarga") + ": " +
                              (tipo == std::string("infNFe") ? "NF-e " + Agrupa(Texto(d, "chNFe"), 4)
                                                            : "CT-e " + Agrupa(Texto(d, "chCTe"), 4));
    f.Campo(5, 86, 200, 60, "DOCUMENTOS VINCULADOS (MUNICÍPIO DE DESCARREGAMENTO: CHAVE)", documentos);
    f.Campo(5, 147, 200, 30, "OBSERVAÇÕES", Observacoes(ide, Texto(inf, "infAdic/infCpl")));
    return paginas;
}

std::vector<ReportPage> Dacte(const std::string& cteProc)
{
    // The inner element is spelt infCte although the outer one is CTe; XML names depend on
    // capitals, so the two must not be made alike.
    const Autorizado a = LeAutorizado(cteProc, "CTe", "infCte", "do CT-e", "DACTE");
    const xmlNode* inf = a.inf;
    const xmlNode* ide = Filho(inf, "ide");
    const xmlNode* norm = Filho(inf, "infCTeNorm");
    std::vector<ReportPage> paginas(1);
    Folha f(paginas[0]);
    EmitenteEmCaixa(f, Filho(inf, "emit"), 95);
    f.Caixa(100, 5, 105, 28);
    f.Escreve(101, 6, 103, 5, "DACTE", 12, true, Align::Center);
    f.Escreve(101, 12, 103, 5, "Documento Auxiliar do Conhecimento de Transporte Eletrônico", 6.5, false, Align::Center);
    f.Barras(104, 18, 97, 13, a.chave);
    const std::pair<const char*, std::string> cabecalho[] = {
        {"MODAL", Texto(ide, "modal") == "01" ? "RODOVIÁRIO" : Texto(ide, "modal")},
        {"MODELO", Texto(ide, "mod")},
        {"SÉRIE", Texto(ide, "serie")},
        {"NÚMERO", Texto(ide, "nCT")},
        {"EMISSÃO", DataHora(Texto(ide, "dhEmi"))},
        {"CFOP - NATUREZA", Texto(ide, "CFOP") + " - " + Texto(ide, "natOp")}};
    // Goes with cabecalho by position, one width for each field, adding up to the 200 of the
    // sheet.
    const double larguras[] = {25, 15, 15, 20, 35, 90};
    double x = 5;
    for (std::size_t i = 0; i < std::size(cabecalho); ++i) {
        f.Campo(x, 33, larguras[i], 7, cabecalho[i].first, cabecalho[i].second, Align::Center);
        x += larguras[i];
    }
    f.Campo(5, 40, 120, 7, "CHAVE DE ACESSO", Agrupa(a.chave, 4), Align::Center);
    f.Campo(125, 40, 80, 7, "PROTOCOLO DE AUTORIZAÇÃO DE USO", Protocolo(a.prot));
    f.Campo(5, 47, 100, 7, "INÍCIO DA PRESTAÇÃO", Texto(ide, "xMunIni") + " - " + Texto(ide, "UFIni"));
    f.Campo(105, 47, 100, 7, "TÉRMINO DA PRESTAÇÃO", Texto(ide, "xMunFim") + " - " + Texto(ide, "UFFim"));
    const std::pair<const char*, const char*> partes[] = {{"REMETENTE", "rem"}, {"DESTINATÁRIO", "dest"},
                                                          {"EXPEDIDOR", "exped"}, {"RECEBEDOR", "receb"}};
    for (std::size_t i = 0; i < std::size(partes); ++i) {
        const xmlNode* parte = Filho(inf, partes[i].second);
        std::string texto;
        // A party that the document lacks leaves its labelled box empty, where building the text
        // would have printed stray labels and commas.
        if (parte) {
            const xmlNode* e = nullptr;
            // The address element has a different name for each party, so all four are tried and
            // the first one present is kept.
            for (const char* tag : {"enderReme", "enderDest", "enderExped", "enderReceb"})
                if (!e)
                    e = Filho(parte, tag);
            texto = Texto(parte, "xNome") + "\nCNPJ/CPF: " + Documento(parte) + "   IE: " + Texto(parte, "IE") + "\n" +
                    Texto(e, "xLgr") + ", " + Texto(e, "nro") + " - " + Texto(e, "xMun") + " - " + Texto(e, "UF");
        }
        // A grid of two by two: i % 2 picks the column and i / 2 the row, so the dispatcher (i =
        // 2) stands at 5, 70, under the sender.
        f.Campo(5 + 100.0 * static_cast<double>(i % 2), 54 + 16.0 * static_cast<double>(i / 2), 100, 16,
                partes[i].first, texto);
    }
    const xmlNode* carga = Filho(norm, "infCarga");
    std::string quantidades;
    // The cargo may be measured in several units; they are joined on one line with three blanks
    // between them.
    for (const xmlNode* q : Filhos(carga, "infQ"))
        quantidades += (quantidades.empty() ? "" : "   ") + Texto(q, "tpMed") + ": " + Quantidade(Texto(q, "qCarga"));
    f.Campo(5, 86, 70, 7, "PRODUTO PREDOMINANTE", Texto(carga, "proPred"));
    f.Campo(75, 86, 40, 7, "VALOR TOTAL DA CARGA", ValorBrasileiro(Texto(carga, "vCarga")), Align::Right);
    f.Campo(115, 86, 90, 7, "QUANTIDADES", quantidades);
    f.Titulo(94, "COMPONENTES DO VALOR DA PRESTAÇÃO DO SERVIÇO");
    std::string componentes;
    for (const xmlNode* c : Filhos(Filho(inf, "vPrest"), "Comp"))
        componentes += (componentes.empty() ? "" : "\n") + Texto(c, "xNome") + ": " + ValorBrasileiro(Texto(c, "vComp"));
    f.Campo(5, 97, 120, 20, "COMPONENTES", componentes);
    f.Campo(125, 97, 40, 10, "VALOR TOTAL DO SERVIÇO", ValorBrasileiro(Texto(inf, "vPrest/vTPrest")), Align::Right);
    f.Campo(165, 97, 40, 10, "VALOR A RECEBER", ValorBrasileiro(Texto(inf, "vPrest/vRec")), Align::Right);
    // The situation's group is taken whatever its name. An exempt service has no base, rate or
    // value in it, and those fields then print as 0,00.
    const xmlNode* icms = PrimeiroFilho(Caminho(inf, "imp/ICMS"));
    f.Titulo(118, "INFORMAÇÕES RELATIVAS AO IMPOSTO");
    const std::pair<const char*, std::string> imposto[] = {
        {"SITUAÇÃO TRIBUTÁRIA", Texto(icms, "CST")},
        {"BASE DE CÁLCULO", ValorBrasileiro(Texto(icms, "vBC"))},
        {"ALÍQ. ICMS", ValorBrasileiro(Texto(icms, "pICMS"))},
        {"VALOR DO ICMS", ValorBrasileiro(Texto(icms, "vICMS"))}};
    for (std::size_t i = 0; i < std::size(imposto); ++i)
        f.Campo(5 + 50.0 * static_cast<double>(i), 121, 50, 7, imposto[i].first, imposto[i].second, Align::Center);
    std::string documentos;
    // Both loops add to the same text, so invoice keys come first and other documents after them.
    // The separator looks at the whole text so far, which keeps the first line from starting with
    // a break.
    for (const xmlNode* nfe : Filhos(Filho(norm, "infDoc"), "infNFe"))
        documentos += (documentos.empty() ? "" : "\n") + ("NF-e " + Agrupa(Texto(nfe, "chave"), 4));
    for (const xmlNode* outro : Filhos(Filho(norm, "infDoc"), "infOutros"))
        documentos += (documentos.empty() ? "" : "\n") + Texto(outro, "descOutros") + " " + Texto(outro, "nDoc") +
                      " - " + ValorBrasileiro(Texto(outro, "vDocFisc"));
    f.Campo(5, 129, 200, 30, "DOCUMENTOS ORIGINÁRIOS", documentos);
    f.Campo(5, 160, 60, 7, "RNTRC DA EMPRESA", Texto(norm, "infModal/rodo/RNTRC"));
    std::string observacoes = Texto(inf, "compl/xObs");
    // The issuer's extra remarks follow the general one, each on its own line, and Observacoes
    // then puts the test warning above them all.
    for (const xmlNode* o : Filhos(Filho(inf, "compl"), "ObsCont"))
        observacoes += (observacoes.empty() ? "" : "\n") + Texto(o, "xTexto");
    f.Campo(65, 160, 140, 25, "OBSERVAÇÕES", Observacoes(ide, observacoes));
    return paginas;
}

std::string DactePdf(const std::string& cteProc)
{
    return platform::report::PdfBytes(Dacte(cteProc));
}

std::string DamdfePdf(const std::string& mdfeProc)
{
    return platform::report::PdfBytes(Damdfe(mdfeProc));
}

}
