/*
 * Turns the datasets of one invoice into the text records of an NF-e import file and builds the
 * file's header line and name. RegistrosNota writes the records in a fixed order through a small
 * line writer, calling helpers for items, taxes, references and instalments, which add to the same
 * buffer. Which lines appear depends on the invoice type, on tag columns in the row and on the tax
 * codes. The cursors of the item, instalment and reference datasets are moved while writing.
 */
#include "billing/U_NFe_Texto.h"

#include "platform/text/DateFormat.h"
#include "platform/text/Strings.h"

#include <cmath>
#include <initializer_list>

namespace U_NFe_Texto {

using platform::db::Dataset;

namespace {

// One record line: the tag, then each field followed by "|".
class Registros {
public:
    // Keeps a reference to the dataset, not a copy: columns are read from whatever row is current
    // at the time of the call, so one object can write line after line while the caller moves the
    // cursor.
    explicit Registros(const Dataset& Linha) : linha_(Linha) {}

    std::string Campo(const char* Coluna) const { return linha_.FieldByName(Coluna).AsString(); }

    // The tag and the columns named.
    void Linha(std::string_view Tag, std::initializer_list<const char*> Colunas)
    {
        Abre(Tag);
        Campos(Colunas);
        Fecha();
    }
    void Abre(std::string_view Tag)
    {
        texto_ += Tag;
        texto_ += '|';
    }
    void Campos(std::initializer_list<const char*> Colunas)
    {
        for (const char* coluna : Colunas)
            Valor(Campo(coluna));
    }
    void Valor(std::string_view Texto)
    {
        texto_ += Texto;
        texto_ += '|';
    }
    void Fecha() { texto_ += kFimLinha; }
    std::string& Texto() { return texto_; }

private:
    const Dataset& linha_;
    std::string texto_;
};

// Reads "07" as 7, so codes with and without the leading zero compare alike; an empty or
// non-numeric text gives -1, which matches none of the tested codes.
int ValorNumerico(const std::string& Texto)
{
    try {
        return std::stoi(Texto);
    } catch (const std::exception&) {
        return -1;
    }
}

// ICMS fields after "N" + tag + "|" + orig + "|", by the CST tested in the layout's order.
std::initializer_list<const char*> CamposIcms(const std::string& Cst)
{
    // Static, because returning an initializer_list copies a view and not the elements behind it;
    // a plain local list would leave the caller with a dangling one.
    static const std::initializer_list<const char*> k00 = {"CST", "modBC", "vBC", "pICMS", "vICMS"};
    static const std::initializer_list<const char*> k10 = {"CST",     "modBC",    "vBC",   "pICMS",   "vICMS", "modBCST",
                                                           "pMVast", "pRedBCST", "vBCST", "pICMSST", "vICMSST"};
    static const std::initializer_list<const char*> k20 = {"CST", "modBC", "pRedBC", "vBC", "pICMS", "vICMS"};
    static const std::initializer_list<const char*> k30 = {"CST",   "modBCST", "pMVast",  "pRedBCST",
                                                           "vBCST", "pICMSST", "vICMSST"};
    static const std::initializer_list<const char*> k40 = {"CST"};
    static const std::initializer_list<const char*> k60 = {"CST", "vBCST", "vICMSST"};
    static const std::initializer_list<const char*> k70 = {"CST",     "modBC",  "pRedBC",   "vBC",
                                                           "pICMS",   "vICMS",  "modBCST",  "pMVast",
                                                           "pRedBCST", "vBCST", "pICMSST", "vICMSST"};
    static const std::initializer_list<const char*> kNenhum = {};
    if (Cst == "00")
        return k00;
    if (Cst == "10")
        return k10;
    if (Cst == "20")
        return k20;
    if (Cst == "30")
        return k30;
    // 40, 41 and 50 write the CST alone. Further down, 51 reuses the list of 20, 90 shares that of
    // 70, and an unlisted code adds nothing after orig.
    const int valor = ValorNumerico(Cst);
    if (valor == 40 || valor == 41 || valor == 50)
        return k40;
    if (Cst == "51")
        return k20;
    if (Cst == "60")
        return k60;
    if (Cst == "70" || Cst == "90")
        return k70;
    return kNenhum;
}

// PIS or COFINS fields by the numeric CST; 99 has its extra line 07.
struct Contribuicao {
    const char* Tag;
    const char* Cst;
    const char* Base;
    const char* Aliquota;
    const char* Valor;
    const char* QuantidadeBase;
    const char* AliquotaProduto;
};
const Contribuicao kPis = {"Q", "CST_PIS", "vBC_PIS", "pPIS", "vPIS", "qBCProd", "vAliqProd"};
const Contribuicao kCofins = {"S", "CST_CONFINS", "vBC_COFINS", "pCOFINS", "vCOFINS", "qBCProd_COFINS",
                              "vAliqProd_COFINS"};

// Writes an opening line, then the group line whose tag suffix comes from the row. With tag Q,
// suffix 05 and CST 99 the lines are "Q|", "Q05|99|value|" and "Q07|base|rate|". A CST outside the
// branches leaves the tag alone on its line.
void GrupoContribuicao(Registros& R, const Contribuicao& C, const char* ColunaTag)
{
    R.Linha(C.Tag, {});
    R.Abre(std::string(C.Tag) + R.Campo(ColunaTag));
    const int cst = ValorNumerico(R.Campo(C.Cst));
    if (cst == 1 || cst == 2)
        R.Campos({C.Cst, C.Base, C.Aliquota, C.Valor});
    else if (cst == 3)
        R.Campos({C.Cst, C.QuantidadeBase, C.AliquotaProduto, C.Valor});
    else if (cst == 4 || (cst >= 6 && cst <= 9))
        R.Campos({C.Cst});
    else if (cst == 99)
        R.Campos({C.Cst, C.Valor});
    R.Fecha();
    if (cst == 99)
        R.Linha(std::string(C.Tag) + "07", {C.Base, C.Aliquota});
}

void Ipi(Registros& R)
{
    if (R.Campo("CRIA_TAG_O") != "SIM")
        return;
    R.Linha("O", {"clEnq", "CNPJProd", "cSelo", "qSelo", "cEnq"});
    R.Abre("O" + R.Campo("TAG_O07_O08"));
    const int cst = ValorNumerico(R.Campo("CST_IPI"));
    // Codes 0, 49, 50 and 99 carry a value on this line and get a further O10 line with base and
    // rate; other codes, an unreadable one included, write the CST alone.
    const bool tributado = cst == 0 || cst == 49 || cst == 50 || cst == 99;
    if (tributado)
        R.Campos({"CST_IPI", "vIPI"});
    else
        R.Campos({"CST_IPI"});
    R.Fecha();
    if (tributado)
        R.Linha("O10", {"vBCIPI", "pIPI"});
}

void Item(std::string& Texto, const Dataset& Item)
{
    Registros R(Item);
    R.Linha("H", {"nItem", "infAdProd"});
    R.Linha("I", {"cProd", "cEAN", "xProd", "NCM", "EX_TIPI", "genero", "CFOP", "uCom", "qCom", "vUnCom", "vProd",
                  "cEANtrib", "uTrib", "qTrib", "vUnTrib", "vFrete", "vSeg", "vDesc"});
    R.Linha("M", {});
    R.Linha("N", {});
    // The tag suffix is data: a TAG_N of 02 opens the line as "N02|", then orig and the fields
    // picked by the CST follow on the same line.
    R.Abre("N" + R.Campo("TAG_N"));
    R.Campos({"orig"});
    R.Campos(CamposIcms(R.Campo("CST")));
    R.Fecha();
    Ipi(R);
    GrupoContribuicao(R, kPis, "TAG_Q");
    if (ValorNumerico(R.Campo("CST_PIS")) != 7) {
        R.Linha("R", {"vPIS"});
        R.Linha("R02", {"vBC_PIS", "pPIS"});
    }
    GrupoContribuicao(R, kCofins, "TAG_S");
    Texto += R.Texto();
}

bool Referencia(const std::string& Tipo) { return Tipo == "A" || Tipo == "DE" || Tipo == "DS"; }
bool Fatura(const std::string& Tipo) { return Tipo == "F" || Tipo == "A"; }

void Referenciadas(Registros& R, Dataset& Ref)
{
    // A second writer, over the reference rows; its text joins the invoice's at the end, since R
    // reads another dataset.
    Registros linhas(Ref);
    for (Ref.First(); !Ref.Eof(); Ref.Next()) {
        // A refNFe that is empty or blank selects the line with the separate identifying fields.
        if (platform::text::Trim(linhas.Campo("refNFe")).empty())
            linhas.Linha("B14", {"cUF", "AAMM", "CNPJ", "mod", "serie", "nNF"});
        else
            linhas.Linha("B13", {"refNFe"});
    }
    R.Texto() += linhas.Texto();
}

void Faturas(Registros& R, Dataset& Titulos)
{
    R.Linha("Y", {});
    Titulos.First();
    if (Titulos.Eof()) {
        // Without instalments the line still keeps its four places: "Y02|||||".
        R.Abre("Y02");
        for (int campo = 0; campo < 4; ++campo)
            R.Valor({});
        R.Fecha();
    } else {
        Registros primeiro(Titulos);
        // The totals line takes its four fields from the first row, and the loop then starts on
        // that same row, so two instalments give one Y02 and two Y07 lines.
        primeiro.Linha("Y02", {"NFAT", "VOrig", "VDesc", "VLiq"});
        for (; !Titulos.Eof(); Titulos.Next())
            primeiro.Linha("Y07", {"NDup", "DVenc", "VDup"});
        R.Texto() += primeiro.Texto();
    }
}

}

std::string RegistrosNota(const Nota& Nota)
{
    Registros R(Nota.NF);
    R.Linha("A", {"versao", "id"});
    R.Abre("B");
    R.Campos({"cUF", "cNF", "natOp", "indPag", "mod", "serie"});
    // The number comes from the caller and not from the row; its place is between serie and dEmi.
    R.Valor(Nota.NumeroNota);
    R.Campos({"dEmi", "dSaiEnt", "tpNF", "cMunFG", "tpImp", "tpEmis", "cDV", "tpAmb", "finNFe", "procEmi", "verProc"});
    R.Fecha();
    if (Referencia(Nota.Tipo) && Nota.Referenciadas)
        Referenciadas(R, *Nota.Referenciadas);
    R.Linha("C", {"xNome", "xFant", "IE", "IEST", "IM", "CNAE"});
    R.Linha("C02", {"CNPJ"});
    R.Linha("C05", {"xLgr", "nro", "xCpl", "xBairro", "cMun", "xMun", "UF", "CEP", "cPais", "xPais", "fone"});
    R.Linha("E", {"xNomedest", "IEdest", "ISUF"});
    R.Linha("E" + R.Campo("TAG_E02_03"), {"CNPJdest"});
    R.Linha("E05", {"xLgrdest", "nrodest", "xCpldest", "xBairrodest", "cMundest", "xMundest", "UFdest", "CEPdest",
                    "cPaisdest", "xPaisdest", "fonedest"});
    if (Nota.Tipo == "F" && !R.Campo("sequencial_local_entrega").empty())
        R.Linha("G", {"CNPJentr", "xLgrentr", "nroentr", "xCplentr", "xBairroentr", "cMunentr", "xMunentr", "UFentr"});
    // Item appends to R's own buffer, so no line of R may be open at this point.
    for (Nota.Itens.First(); !Nota.Itens.Eof(); Nota.Itens.Next())
        Item(R.Texto(), Nota.Itens);
    R.Linha("W", {});
    R.Linha("W02", {"vBC_ICMS", "vICMS", "vBCST_ICMS", "vST", "vProd", "vFrete", "vSeg", "vDesc", "vII", "vIPI", "vPIS",
                    "vCOFINS", "vOutro", "vNF"});
    R.Linha("X", {"modFrete"});
    R.Abre("X03");
    R.Campos({"xNome_TRANS"});
    // ISENTO is written as a single space, other values as they are.
    const std::string ie = R.Campo("IE_TRANS");
    R.Valor(ie == "ISENTO" ? " " : ie);
    R.Campos({"xEnder_TRANS", "UF_TRANS", "xMun_TRANS"});
    R.Fecha();
    // This line has no fixed tag: the column's text begins it.
    R.Texto() += R.Campo("CPF_CNPJ_TRANS");
    R.Texto() += '|';
    R.Fecha();
    R.Linha("X18", {"placa", "UF_placa", "RNTC"});
    R.Linha("X26", {"qVol", "esp", "marca", "nVol", "pesoL", "pesoB"});
    if (Nota.Tipo == "F")
        R.Linha("X33", {"nLacre"});
    if (Fatura(Nota.Tipo) && Nota.Titulos)
        Faturas(R, *Nota.Titulos);
    R.Abre("Z");
    R.Campos({"infAdFisco"});
    R.Valor(R.Campo("infCpl") + Nota.TextoExtra);
    R.Fecha();
    // Texto() returns a reference, so without the move the whole buffer would be copied.
    return std::move(R.Texto());
}

std::string Cabecalho(int Quantidade) { return "NOTA FISCAL|" + std::to_string(Quantidade) + "|" + kFimLinha; }

std::string TagRomaneio(const std::string& Tipo, const std::string& SequencialRomaneio)
{
    return Tipo == "F" ? "(Romaneio_" + SequencialRomaneio + ")" : std::string();
}

std::string SemCaracteresProibidos(std::string_view Texto)
{
    std::string limpo;
    for (const char c : Texto)
        if (std::string_view("\\/:*?\"<>|").find(c) == std::string_view::npos)
            limpo += c;
    return limpo;
}

// Rounds to a whole number first; std::to_string on the double itself would print 1234 as
// 1234.000000.
std::string NumeroTexto(double Numero)
{
    return std::to_string(static_cast<long long>(std::llround(Numero)));
}

// For 1200 to 1205, user A/B and an empty tag, the name begins NFe_1200-1205_AB_ and goes on with
// the time stamp and .txt. In the mask mm is the month and nn the minutes.
std::string NomeArquivo(double Menor, double Maior, const std::string& Usuario, platform::text::DateTime Momento,
                        const std::string& Tag)
{
    return "NFe_" + NumeroTexto(Menor) + "-" + NumeroTexto(Maior) + "_" + SemCaracteresProibidos(Usuario) + "_" +
           platform::text::FormatDateTime("ddmmyyyyhhnnss", Momento) + SemCaracteresProibidos(Tag) + ".txt";
}

std::string Primeiros(const std::string& Texto, std::size_t Quantidade)
{
    // Copy counts characters from 1, hence the start position.
    return platform::text::Copy(Texto, 1, static_cast<int>(Quantidade));
}

}
