/*
 * Prints outgoing notes on two preprinted continuous forms by placing text at fixed lines and
 * columns. Each entry function builds a variant around the query from SqlNotas and hands Executa a
 * page setup and a routine that prints one note. That routine goes through header, titles, items
 * and closing blocks in that order, because the item loop may eject pages and the totals must land
 * on the page where it stops. On a page turn the item loop masks the totals fields, reprints the
 * header and carries a running total kept in cents. The item, title and observation queries are
 * shared through the note object and reopened for each note, and the note is marked printed last.
 */
#include "printouts/U_NotaSaidaPedido.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/engine/Format.h"
#include "platform/os/Settings.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_NotaSaidaBlocos.h"
#include "printouts/U_NotaSaidaBrovenza.h"

#include <algorithm>

namespace U_NotaSaidaPedido {

using namespace platform::print;
using platform::db::Query;
using platform::text::FormatFloat;
using U_ImpressaoNotaSaida::Nota;
using U_NotaSaidaBlocos::TextoNota;

// RodapePexadil cuts this text by position into six pieces of 60 characters and one of 40, so what
// lies past character 400 is not printed. The configured address comes last and is therefore the
// part that a longer text loses.
std::string Declaracao()
{
    return std::string(kDeclaracao1) + kDeclaracao2 + kDeclaracao3 +
           platform::os::Settings::Current().Get(
               "impressao", "devolucao_embalagem_pexadil",
               "RUA DAS EMBALAGENS VAZIAS, 100 - DISTRITO INDUSTRIAL - AGENDAMENTO PELO TELEFONE (00) 0000-0000 SEG-SEX.");
}

// The label "IE:" belongs to the value, so a configured text must bring its own. It is printed
// from column 78: the default's 19 characters end on column 96, the last of the form, and a longer
// text would run past it.
std::string InscricaoEmitente()
{
    return platform::os::Settings::Current().Get("impressao", "inscricao_pexadil", "IE: 283.444.555.001");
}

namespace {

std::string Direita(const std::string& Texto, int Largura) { return U_TALVO::AlinhaDireita(Texto, Largura); }

// The note query of both forms: the recipient (Pexadil's from its rural property when the note has
// one), the carrier of the note or of the order (`Transportadora`: the alias whose carrier joins), the
// order and manifest of the note's general or export manifest item, natures and taxes by the
// database's functions.
std::string SqlNotas(bool Propriedade, const char* Transportadora)
{
    // Builds one recipient column with its alias. For "UF" with the property join it gives
    // DECODE(PR.ID_PROPRIEDADE_RURAL, NULL, C.UF, PR.UF), so a note without a property falls back
    // to the client. The PR alias exists just when the same flag adds the join below, so both must
    // follow Propriedade.
    const auto doDestino = [&](const char* coluna, const char* nome) {
        const std::string c = coluna;
        return Propriedade ? " DECODE(PR.ID_PROPRIEDADE_RURAL, NULL, C." + c + ", PR." + c + ") " + nome + ","
                           : " C." + c + " " + nome + ",";
    };
    // The aliases are the names that the header tables and totals read through N.Texto and
    // N.Numero, so renaming one here means renaming it there. TIPO_FRETE becomes '1' for 'C' and
    // '2' for the rest, null included.
    std::string sql =
        "SELECT /*PRG#4492*/ NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.SITUACAO,"
        " NOTA_SAIDA.DATA_SAIDA, NOTA_SAIDA.DATA_EMISSAO, NOTA_SAIDA.TOTAL_PRODUTOS, NOTA_SAIDA.VALOR_TOTAL,"
        " NOTA_SAIDA.OBSERVACOES, NOTA_SAIDA.DESCONTO, NOTA_SAIDA.FRETE, NOTA_SAIDA.DESPESAS_ACESSORIAS,"
        " NOTA_SAIDA.OBSERVACOES_CORPO, NOTA_SAIDA.OBSERVACOES_ADICIONAIS, NOTA_SAIDA.QUANTIDADE_VOLUMES, NOTA_SAIDA.ESPECIE_VOLUMES, NOTA_SAIDA.MARCA,"
        " NOTA_SAIDA.PESO_BRUTO, NOTA_SAIDA.PESO_LIQUIDO, DECODE(NOTA_SAIDA.TIPO_FRETE, 'C', '1', '2') TIPO_FRETE,"
        " C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, TALVO.SO_NUMERO(C.CGC) CGC_CLIENTE, C.TIPO_PESSOA, C.FONE FONE_CLIENTE,"
        " C.SUFRAMA,";
    // With a property the address is its name and address joined by a dash, and the district
    // becomes a blank, since the client's district would not belong to that address. The four
    // fields added next follow the same choice.
    sql += Propriedade ? " DECODE(PR.ID_PROPRIEDADE_RURAL, NULL, C.ENDERECO || ' ' || C.NUMERO,"
                         " PR.NOME_PROPRIEDADE || '-' || PR.ENDERECO) ENDERECO_CLIENTE,"
                         " DECODE(PR.ID_PROPRIEDADE_RURAL, NULL, C.BAIRRO, ' ') BAIRRO_CLIENTE,"
                       : " C.ENDERECO || ' ' || C.NUMERO ENDERECO_CLIENTE, C.BAIRRO BAIRRO_CLIENTE,";
    sql += doDestino("CIDADE", "CIDADE_CLIENTE") + doDestino("CEP", "CEP_CLIENTE") + doDestino("UF", "UF_CLIENTE") +
           doDestino("INSCRICAO_ESTADUAL", "INSCRICAO_ESTADUAL_CLIENTE");
    // The left-joined carrier may be missing, hence 'O PROPRIO'. A driver name on the manifest
    // wins over the employee's name. The DISTINCT subquery folds the many manifest items of a note
    // into one row per order, without which the note would come back once per item. The order
    // joins are inner, so a note without a 'GE' or 'EX' manifest item is not returned.
    sql +=
        " T.SEQUENCIAL_TRANSPORTADORA, NVL(T.RAZAO_SOCIAL, 'O PROPRIO') RAZAO_SOCIAL_TRANSPORTADORA,"
        " T.ENDERECO || ' ' || T.NUMERO ENDERECO_TRANSPORTADORA, T.BAIRRO BAIRRO_TRANSPORTADORA,"
        " T.CIDADE CIDADE_TRANSPORTADORA, T.UF UF_TRANSPORTADORA, TALVO.SO_NUMERO(T.CGC) CGC_TRANSPORTADORA,"
        " T.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRANSP,"
        " NVL(T.RAZAO_SOCIAL, 'O PROPRIO') || ' - ' || NVL(R.NOME_MOTORISTA, F.NOME) TRANSPORTATORA_E_MOTORISTA,"
        " PE.CODIGO_EMPRESA, PE.SEQUENCIAL_PEDIDO, PE.NUMERO_PEDIDO, PE.PEDIDO_CLIENTE, PE.OBSERVACAO_NOTA,"
        " PE.DESCONTO_ESPECIAL,"
        " R.PLACA_VEICULO,"
        " TALVO_VEN.CODIGO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) CODIGO_NATUREZA_OPERACAO,"
        " TALVO_VEN.DESCRICAO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) DESCRICAO_NATUREZA_OPERACAO,"
        " TALVO_FIS.ALIQUOTA_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) ALIQUOTA_ICMS,"
        " TALVO_FIS.BASE_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS,"
        " TALVO_FIS.VALOR_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS,"
        " TALVO_FIS.VALOR_IPI(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) VALOR_TOTAL_IPI"
        "  FROM TALVO_MAT.NOTA_SAIDA NOTA_SAIDA"
        "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE"
        "  JOIN (SELECT DISTINCT SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO FROM TALVO_VEN.ITEM_ROMANEIO"
        "         WHERE TIPO_ITEM IN ('GE', 'EX')) IR ON IR.SEQUENCIAL_NOTA_SAIDA = NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA"
        "  JOIN TALVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = IR.SEQUENCIAL_PEDIDO";
    // The alias is pasted into the SQL as text, so it must be one already joined above: "PE" takes
    // the order's carrier, "NOTA_SAIDA" the note's own. That is also why this join stands after
    // the one for PE.
    sql += std::string("  LEFT JOIN TALVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = ") +
           Transportadora + ".SEQUENCIAL_TRANSPORTADORA";
    sql +=
        "  JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = PE.SEQUENCIAL_ROMANEIO"
        "  LEFT JOIN TALVO_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA";
    // A left join, so that notes without a property stay in the result and the DECODEs see a null
    // id.
    if (Propriedade)
        sql += "  LEFT JOIN TALVO_AGR.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = NOTA_SAIDA.ID_PROPRIEDADE_RURAL";
    // The condition that is always true lets further filters be appended with a plain AND.
    return sql + " WHERE 1 = 1";
}

// A percentage right-aligned in 5: "0%", or the mask "##%" for none, which leaves the sign alone.
std::string Percentual(const Query& I, const char* Campo)
{
    // A null rate and a zero rate print differently: zero shows its digit before the sign, null
    // shows none. Neither mask has decimals, so the fraction of a rate such as 8.4 is not shown.
    const auto& f = I.FieldByName(Campo);
    return Direita(f.IsNull() ? FormatFloat("##%", 0) : FormatFloat("0%", f.AsFloat()), 5);
}

// The carrier's tax number: its entity's, masked by the entity's kind, else the carrier's own.
std::string DocumentoTransportadora(const Nota& N)
{
    // The query runs just for a joined carrier. Its inner join gives no row when the carrier has
    // no entity, and control then falls to the number read with the note, masked as a company's.
    // An entity of a kind other than "J" is masked as a person.
    if (!N.Q().FieldByName("SEQUENCIAL_TRANSPORTADORA").IsNull()) {
        Query q("Q_DocumentoTransportadora", "Data_Base");
        q.SQL().AddStrings({"SELECT E.TIPO_ENTIDADE, TALVO.SO_NUMERO(E.CPF_CNPJ) CPF_CNPJ FROM TALVO_VEN.ENTIDADE E",
                            "  JOIN TALVO_VEN.TRANSPORTADORA T ON T.ID_ENTIDADE = E.ID_ENTIDADE",
                            " WHERE T.SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSP"});
        q.ParamByName("SEQUENCIAL_TRANSP").SetAsFloat(N.Numero("SEQUENCIAL_TRANSPORTADORA"));
        q.Open();
        if (!q.IsEmpty())
            return KitImpressao::MascaraCPFCNPJ(q.FieldByName("CPF_CNPJ").AsString(),
                                                q.FieldByName("TIPO_ENTIDADE").AsString() == "J" ? "J" : "F");
    }
    return KitImpressao::MascaraCPFCNPJ(N.Texto("CGC_TRANSPORTADORA"), "J");
}

// Marks the note printed, in series "U" under controlled forms; `Lotes` also writes the form
// number as the document of the stock movements of its order's batches.
void MarcaImpressa(const Nota& N, bool Lotes)
{
    // The updates and the COMMIT travel as one PL/SQL block, so an error in an update skips the
    // COMMIT. That COMMIT ends the transaction of the whole session, so other work pending on the
    // same connection is committed with it.
    const bool controlado = N.F.controla_formulario != 0;
    Query q("Q_MarcaImpressa", "Data_Base");
    q.SQL().Add("BEGIN");
    q.SQL().Add(std::string("  UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'") + (controlado ? ", SERIE = 'U'" : "") +
                "   WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida;");
    // The batches are found through the note's own SEQUENCIAL_PEDIDO, not through the manifest
    // items that SqlNotas joins. Every batch movement of that order gets the number.
    if (Lotes)
        q.SQL().Add("  UPDATE TALVO_VEN.CONTA_CORRENTE_PRODUTO SET DOCUMENTO = TO_CHAR(:nota_saida)"
                    "   WHERE SEQUENCIAL_CONTA_CORRENTE IN (SELECT L.SEQUENCIAL_CONTA_CORRENTE"
                    "     FROM TALVO_VEN.ITEM_PEDIDO_LOTE L"
                    "     JOIN TALVO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO"
                    "     JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO"
                    "    WHERE N.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida);");
    q.SQL().Add("  COMMIT;");
    q.SQL().Add("END;");
    q.ParamByName("sequencial_nota_saida").SetAsFloat(N.Numero("SEQUENCIAL_NOTA_SAIDA"));
    // The :nota_saida parameter exists in the text just when the second UPDATE was added, so this
    // condition must stay the same as the one above.
    if (Lotes)
        q.ParamByName("nota_saida").SetAsString(platform::text::FloatToStr(N.F.numero_nota_inicial));
    q.ExecSQL();
}

// One mask: the text to print and the line and column where it starts. The lists below give string
// literals, so the pointer needs no owner.
struct Asterisco {
    int linha, coluna;
    const char* texto;
};

void Asteriscos(const Nota& N, std::initializer_list<Asterisco> Lista)
{
    for (const Asterisco& a : Lista) N.P.Imp(a.linha, a.coluna, a.texto);
}

// Zamboril -------------------------------------------------------------------------------

constexpr int kRowsZamboril = 18;

// Takes the note as its sole argument so that it can serve as a callback in the header table and
// also be called directly for the number at the foot of each page.
std::string NumeroZamboril(const Nota& N) { return U_NotaSaidaBrovenza::TextoNumero(N.F.numero_nota_inicial); }

const std::vector<TextoNota> kCabecalhoZamboril = {
    {2, 90, {}, [](const Nota&) { return std::string("XX"); }},
    {3, 124, {}, NumeroZamboril},
    {7, 2, {}, [](const Nota& N) { return N.Texto("DESCRICAO_NATUREZA_OPERACAO"); }},
    {7, 47, {}, [](const Nota& N) { return N.Texto("CODIGO_NATUREZA_OPERACAO"); }},
    {10, 2, {}, [](const Nota& N) { return N.Texto("RAZAO_SOCIAL_CLIENTE"); }},
    {10, 90, {}, [](const Nota& N) { return N.CnpjCliente(); }},
    {10, 125, {}, [](const Nota& N) { return N.Texto("DATA_EMISSAO"); }},
    {12, 2, {}, [](const Nota& N) { return N.Texto("ENDERECO_CLIENTE"); }},
    {12, 65, {}, [](const Nota& N) { return N.Texto("BAIRRO_CLIENTE"); }},
    {12, 104, {}, [](const Nota& N) { return N.Texto("CEP_CLIENTE"); }},
    {12, 125, {}, [](const Nota& N) { return KitImpressao::Copy(N.Texto("DATA_SAIDA"), 1, 10); }},
    {14, 2, {}, [](const Nota& N) { return N.Texto("CIDADE_CLIENTE"); }},
    {14, 84, {}, [](const Nota& N) { return N.Texto("UF_CLIENTE"); }},
    {14, 90, {}, [](const Nota& N) { return N.Texto("INSCRICAO_ESTADUAL_CLIENTE"); }},
    {14, 126, {}, [](const Nota&) { return platform::text::FormatDateTime("hh:nn:ss", platform::text::Now()); }},
};

// Opens the note's order items; gives their count.
int AbreItensPedido(Nota& N)
{
    // The query object is shared between notes, so it must be closed before the new id is bound,
    // or the rows of the previous note could still be the ones read.
    Query& I = N.I.Q_Item_Pedido;
    I.Close();
    I.ParamByName("seq_nota").SetAsFloat(N.Numero("SEQUENCIAL_NOTA_SAIDA"));
    I.Open();
    I.First();
    return I.RecordCount();
}

void TitulosZamboril(Nota& N)
{
    Query& T = N.I.Q_TituloNota;
    T.Close();
    T.ParamByName("Sequencial_Nota_Saida").SetAsFloat(N.Numero("SEQUENCIAL_NOTA_SAIDA"));
    T.Open();
    int i = 0;
    for (T.First(); !T.Eof(); T.Next(), ++i) {
        const int linha = 17 + i / 2;
        const int c = i % 2 ? 64 : 0;
        N.P.Imp(linha, 2 + c, T.FieldByName("numero_titulo").AsString());
        N.P.Imp(linha, 24 + c, T.FieldByName("vencimento").AsString());
        N.P.Imp(linha, 44 + c, Direita(FormatFloat("###,###,##0.00", T.FieldByName("valor_parcela").AsFloat()), 21));
    }
}

void ProdutoZamboril(TRDprint& P, int l, const Query& I)
{
    const auto texto = [&](const char* campo) { return I.FieldByName(campo).AsString(); };
    const auto numero = [&](const char* campo) { return I.FieldByName(campo).AsFloat(); };
    P.Imp(l, 1, Direita(texto("CODIGO_PRODUTO"), 8));
    P.Imp(l, 10, KitImpressao::Copy(texto("NOME_PRODUTO"), 1, 50));
    // The situation and the unit after the classification's ten characters (62 to 71).
    P.Imp(l, 62, texto("classificacao_fiscal"));
    P.Imp(l, 73, texto("codigo_situacao_tributaria"));
    P.Imp(l, 77, texto("codigo_unidade_medida"));
    P.Imp(l, 84, Direita(FormatFloat(",0.00", numero("QUANTIDADE")), 6));
    // The mask shows at least two and at most six decimals: 12.5 gets two, while 1.2345 keeps its
    // four. Right alignment then lines up the ends of the numbers, not their decimal separators.
    P.Imp(l, 95, Direita(FormatFloat("#,##0.00####", numero("VALOR_UNITARIO")), 12));
    P.Imp(l, 119, Direita(FormatFloat("##,###,##0.00#", numero("VALOR_TOTAL_PRODUTO")), 14));
    P.Imp(l, 132, Percentual(I, "ALIQUOTA_ICMS"));
}

// Fills the totals, carrier and weight fields of a page that is about to be left, so they cannot
// be taken for blank amounts. The lines are those TotaisZamboril fills on the last page; a field
// moved there must be moved here too.
void AsteriscosZamboril(const Nota& N)
{
    Asteriscos(N, {{42, 14, "******"}, {42, 40, "******"}, {42, 63, "******"}, {42, 93, "******"}, {42, 123, "******"},
                   {44, 14, "******"}, {44, 40, "******"}, {44, 63, "******"}, {44, 93, "******"}, {44, 123, "******"},
                   {47, 6, "****************"}, {47, 82, "***"}, {47, 87, "********"}, {47, 102, "***"},
                   {47, 114, "********"}, {49, 6, "****************"}, {49, 65, "****************"},
                   {49, 102, "***"}, {49, 114, "*********"}, {51, 6, "***"}, {51, 28, "*****"},
                   {51, 103, "*******"}, {51, 127, "*******"}});
}

void ItensZamboril(Nota& N)
{
    TRDprint& P = N.P;
    Query& I = N.I.Q_Item_Pedido;
    const int linhas = AbreItensPedido(N);
    // Rows divided by 18, rounded up: 36 rows give 2 and 40 give 3. It falls by one at each page
    // turn and stops the turning at zero.
    int paginas = linhas % kRowsZamboril == 0 ? linhas / kRowsZamboril : linhas / kRowsZamboril + 1;
    int linha = 20;
    int naPagina = 0;
    // Each row is converted to whole cents before it is added, so a long note gathers no binary
    // rounding error in the carried total.
    std::int64_t total = 0;  // cents
    bool pendente = false;
    bool transportado = false;
    for (I.First(); !I.Eof(); I.Next()) {
        ++linha;
        // The carried line is delayed until another row arrives, so it takes the first body line
        // of the new page, 21, and pushes that row to 22. From then on transportado stays true and
        // later pages hold one row less.
        if (pendente && total > 0) {
            P.Imp(linha, 10, U_NotaSaidaBrovenza::kDeTransporte + FormatFloat("###,###,##0.00", platform::text::FromCents(total)));
            pendente = false;
            transportado = true;
            ++linha;
        }
        ++naPagina;
        // A row with an item id prints as a product. One without an id prints its observation, if
        // it has one, on the following line, and so counts as two body lines.
        if (I.FieldByName("Id_Item_Saida_Produto").AsFloat() != 0) {
            ProdutoZamboril(P, linha, I);
            total += platform::text::ToCents(I.FieldByName("VALOR_TOTAL_PRODUTO").AsFloat());
        } else if (!I.FieldByName("Observacao").IsNull()) {
            P.Imp(++linha, 15, U_TALVO::JuntaLinhas(I.FieldByName("Observacao").AsString()));
            ++naPagina;
        }
        if (naPagina > kRowsZamboril - 1 - (transportado ? 1 : 0) && linhas > kRowsZamboril - 1) {
            pendente = true;
            P.Imp(++linha, 28, U_NotaSaidaBrovenza::kATransportar + FormatFloat("##,###,##0.00", platform::text::FromCents(total)));
            if (paginas != 0) {
                // The masks and the bottom number belong to the page being left, so they must come
                // before Novapagina, and the header after it. The line goes back to 20 because the
                // loop advances it before printing.
                AsteriscosZamboril(N);
                P.Imp(63, 124, NumeroZamboril(N));
                P.Novapagina();
                U_NotaSaidaBlocos::ImprimeTextos(N, kCabecalhoZamboril);
                linha = 20;
                --paginas;
                naPagina = 0;
            }
        }
    }
}

// Prints on the current page, so it must run after ItensZamboril has made its last page turn. The
// carrier's tax number needs a query of its own and is therefore printed apart from the plain
// fields around it.
void TotaisZamboril(const Nota& N)
{
    TRDprint& P = N.P;
    const auto valor = [&](const char* campo, int largura) {
        return Direita(FormatFloat("###,###,##0.00", N.Numero(campo)), largura);
    };
    P.Imp(42, 10, valor("BASE_ICMS", 15));
    P.Imp(42, 35, valor("IMPOSTO_ICMS", 15));
    P.Imp(42, 72, "0,00");
    P.Imp(42, 99, "0,00");
    P.Imp(42, 114, valor("TOTAL_PRODUTOS", 21));
    P.Imp(44, 10, valor("FRETE", 15));
    P.Imp(44, 72, "0,00");
    P.Imp(44, 91, valor("VALOR_TOTAL_IPI", 12));
    P.Imp(44, 114, valor("VALOR_TOTAL", 21));
    N.ImprimeCampos({{47, 2, "RAZAO_SOCIAL_TRANSPORTADORA"}, {47, 81, "TIPO_FRETE"}, {47, 85, "PLACA_VEICULO"}});
    P.Imp(47, 107, DocumentoTransportadora(N));
    N.ImprimeCampos({{49, 2, "ENDERECO_TRANSPORTADORA"}, {49, 64, "CIDADE_TRANSPORTADORA"}, {49, 101, "UF_TRANSPORTADORA"},
                     {49, 107, "INSCRICAO_ESTADUAL_TRANSP"}, {51, 4, "QUANTIDADE_VOLUMES"}, {51, 21, "ESPECIE_VOLUMES"}});
    P.Imp(51, 103, Direita(FormatFloat("#,##0.000", N.Numero("PESO_BRUTO")), 9));
    P.Imp(51, 126, Direita(FormatFloat("#,##0.000", N.Numero("PESO_LIQUIDO")), 9));
    P.Imp(54, 10, U_TALVO::JuntaLinhas(N.Texto("OBSERVACAO_NOTA")));
    P.Imp(63, 124, NumeroZamboril(N));
}

// Marking comes last, so an exception in an earlier step leaves the note unmarked. The false
// leaves the stock movements of the order's batches untouched.
void ImprimeZamboril(Nota& N)
{
    U_NotaSaidaBlocos::ImprimeTextos(N, kCabecalhoZamboril);
    TitulosZamboril(N);
    ItensZamboril(N);
    TotaisZamboril(N);
    MarcaImpressa(N, false);
}

// Pexadil ---------------------------------------------------------------------------------

const std::vector<TextoNota> kCabecalhoPexadil = {
    {2, 63, {}, [](const Nota&) { return std::string("XX"); }},
    {7, 2, {}, [](const Nota& N) { return N.Texto("DESCRICAO_NATUREZA_OPERACAO"); }},
    {10, 2, {}, [](const Nota& N) { return N.Texto("RAZAO_SOCIAL_CLIENTE"); }},
    {10, 64, {}, [](const Nota& N) { return N.CnpjCliente(); }},
    {10, 87, {}, [](const Nota& N) { return N.Texto("DATA_EMISSAO"); }},
    {12, 2, {}, [](const Nota& N) { return N.Texto("ENDERECO_CLIENTE"); }},
    {12, 48, {}, [](const Nota& N) { return N.Texto("BAIRRO_CLIENTE"); }},
    {12, 73, {}, [](const Nota& N) { return N.Texto("CEP_CLIENTE"); }},
    {12, 87, {}, [](const Nota& N) { return KitImpressao::Copy(N.Texto("DATA_SAIDA"), 1, 10); }},
    {14, 2, {}, [](const Nota& N) { return N.Texto("CIDADE_CLIENTE"); }},
    {14, 60, {}, [](const Nota& N) { return N.Texto("UF_CLIENTE"); }},
    {14, 64, {}, [](const Nota& N) { return N.Texto("INSCRICAO_ESTADUAL_CLIENTE"); }},
};

// The header; the operation code goes past a whole description that reaches its column 34.
void CabecalhoPexadil(Nota& N)
{
    // The operation code is not in the table because its column depends on the description's
    // printed width, measured from column 2 in the form's font. A short description leaves it at
    // 34, a long one pushes it right instead of being overprinted.
    U_NotaSaidaBlocos::ImprimeTextos(N, kCabecalhoPexadil);
    const std::string descricao = N.Texto("DESCRICAO_NATUREZA_OPERACAO");
    N.P.Imp(7, std::max(34, platform::print::ColumnAfter(2, descricao, {}, N.P.FonteTamanhoPadrao)),
            N.Texto("CODIGO_NATUREZA_OPERACAO"));
}

// The duplicatas' factor: 1 for titles in "REAL" or without an index, else the index's value
// on the issue date.
double FatorIndice(const Nota& N)
{
    // The inner join on the index drops titles without one, so an empty result also means factor
    // 1. When the order has several titles, the first row alone decides, and TitulosPexadil
    // applies that one factor to each amount it prints.
    Query q("Q_FatorIndice", "Data_Base");
    q.SQL().AddStrings({"SELECT TALVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, :p_data_base) VALOR_INDICE, I.DESCRICAO",
                        "  FROM TALVO_FIN.TITULO_RECEBER T",
                        "  JOIN TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER",
                        "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO",
                        "  JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE",
                        " WHERE N.SEQUENCIAL_NOTA_SAIDA = :p_sequencial_nota_saida"});
    q.ParamByName("p_data_base").SetAsDateTime(N.Q().FieldByName("DATA_EMISSAO").AsDateTime());
    q.ParamByName("p_sequencial_nota_saida").SetAsFloat(N.Numero("SEQUENCIAL_NOTA_SAIDA"));
    q.Open();
    if (q.IsEmpty() || platform::text::UpperCase(q.FieldByName("DESCRICAO").AsString()) == "REAL")
        return 1;
    return q.FieldByName("VALOR_INDICE").AsFloat();
}

void TitulosPexadil(Nota& N)
{
    // One preprinted place for a title: its line, the starting columns of number, due date and
    // amount, and the width in which the amount is right-aligned.
    struct Vaga {
        int linha, numero, vencimento, valor, largura;
    };
    constexpr Vaga kVagas[] = {{17, 2, 17, 31, 15}, {18, 2, 17, 31, 15}, {17, 50, 65, 78, 21}, {18, 50, 65, 78, 21}};
    const double fator = FatorIndice(N);
    Query& T = N.I.Q_TituloNota;
    T.Close();
    T.ParamByName("Sequencial_Nota_Saida").SetAsFloat(N.Numero("SEQUENCIAL_NOTA_SAIDA"));
    T.Open();
    std::size_t i = 0;
    // The form has four places, so the loop stops there and a fifth title is not printed.
    for (T.First(); !T.Eof() && i < std::size(kVagas); T.Next(), ++i) {
        const Vaga& v = kVagas[i];
        N.P.Imp(v.linha, v.numero, T.FieldByName("numero_titulo").AsString());
        N.P.Imp(v.linha, v.vencimento, T.FieldByName("vencimento").AsString());
        N.P.Imp(v.linha, v.valor,
                Direita(FormatFloat("###,###,##0.00",
                                  platform::db::engine::DecimalProduct(T.FieldByName("valor_parcela").AsFloat(), fator)), v.largura));
    }
}

// The body lines of the note: a line a row, one more with a product observation and one more
// again when it is longer than 55.
int LinhasContadas(Query& I)
{
    // The length is taken in characters, so an accented letter counts once: an observation of 55
    // characters makes the row two lines, one of 56 makes it three. The loop leaves the query at
    // its end, so the caller must go back to the first row before printing.
    int linhas = 0;
    for (I.First(); !I.Eof(); I.Next()) {
        const auto& obs = I.FieldByName("OBSERVACAO_PRODUTO");
        linhas += 1 + (obs.IsNull() ? 0 : 1) + (platform::text::Utf8Length(obs.AsString()) > 55 ? 1 : 0);
    }
    return linhas;
}

void ProdutoPexadil(TRDprint& P, int l, const Query& I)
{
    const auto texto = [&](const char* campo) { return I.FieldByName(campo).AsString(); };
    const auto numero = [&](const char* campo) { return I.FieldByName(campo).AsFloat(); };
    P.Imp(l, 2, texto("CODIGO_PRODUTO"));
    // Name and line are cut to 25 and 20 characters, at most 46 with the slash. In condensed type
    // that takes about 33 of this form's columns, so the text from column 8 ends before the tax
    // situation at column 48.
    P.ImpF(l, 8,
           KitImpressao::Copy(KitImpressao::Copy(texto("NOME_PRODUTO"), 1, 25) + "/" +
                                  KitImpressao::Copy(texto("NOME_LINHA"), 1, 20),
                              1, 50),
           comp17);
    P.Imp(l, 48, texto("codigo_situacao_tributaria"));
    P.Imp(l, 52, texto("codigo_unidade_medida"));
    P.Imp(l, 55, Direita(FormatFloat(",0.00", numero("QUANTIDADE")), 6));
    P.Imp(l, 65, Direita(FormatFloat("#,##0.000000", numero("VALOR_UNITARIO")), 12));
    P.Imp(l, 79, Direita(FormatFloat("##,###,##0.00#", numero("VALOR_TOTAL_PRODUTO")), 14));
    P.Imp(l, 92, Percentual(I, "ALIQUOTA_ICMS"));
}

// Called both for a page being left and for the last page, so the order number and the
// registration appear on every page of the note.
void PedidoEInscricao(const Nota& N)
{
    N.P.Imp(39, 8, "Nr. Pedido: " + N.Texto("NUMERO_PEDIDO"));
    N.P.Imp(40, 78, InscricaoEmitente());
}

// Masks the fields that RodapePexadil fills on the last page, so the positions of the two have to
// be changed together. It must run before the page is ejected.
void MascarasPexadil(const Nota& N)
{
    PedidoEInscricao(N);
    Asteriscos(N, {{42, 8, "******"}, {42, 24, "******"}, {42, 50, "******"}, {42, 70, "******"}, {42, 82, "******"},
                   {44, 8, "******"}, {44, 24, "******"}, {44, 50, "******"}, {44, 70, "******"}, {44, 82, "******"},
                   {47, 4, "****************"}, {47, 58, "**"}, {47, 60, "********"}, {47, 75, "***"},
                   {49, 4, "****************"}, {49, 48, "****************"}, {49, 71, "***"}, {49, 75, "*********"},
                   {51, 10, "***"}, {51, 20, "*****"}, {51, 72, "*******"}, {51, 85, "*******"}});
}

// The item rows with their observations, pages broken past 15 body lines (14 under a carried line).
void ItensPexadil(Nota& N)
{
    TRDprint& P = N.P;
    Query& I = N.I.Q_Item_Pedido;
    AbreItensPedido(N);
    // Counted before printing because the break test needs the size of the whole note in body
    // lines, observations included, and the row count alone does not tell it.
    const int contadas = LinhasContadas(I);
    int linha = 21;
    int naPagina = 0;
    std::int64_t total = 0;  // cents
    bool pendente = false;
    bool transportado = false;
    for (I.First(); !I.Eof(); I.Next()) {
        if (pendente && total > 0) {
            P.Imp(linha, 1, U_NotaSaidaBrovenza::kDeTransporte + FormatFloat("###,###,##0.00", platform::text::FromCents(total)));
            transportado = true;
            pendente = false;
            ++linha;
        }
        ++naPagina;
        if (I.FieldByName("Id_Item_Saida_Produto").AsFloat() != 0) {
            ProdutoPexadil(P, linha, I);
            const auto& obs = I.FieldByName("OBSERVACAO_PRODUTO");
            ++linha;
            if (!obs.IsNull()) {
                const std::string texto = obs.AsString();
                P.ImpF(linha++, 7, KitImpressao::Copy(texto, 1, 55), comp17);
                ++naPagina;
                // The second line takes up to 120 characters from the 56th, so what lies past
                // character 175 is not printed. The limit of 55 must match the one in
                // LinhasContadas, or the page count and the printed lines would part.
                if (platform::text::Utf8Length(texto) > 55) {
                    P.ImpF(linha++, 7, KitImpressao::Copy(texto, 56, 120), comp17);
                    ++naPagina;
                }
            }
            total += platform::text::ToCents(I.FieldByName("VALOR_TOTAL_PRODUTO").AsFloat());
        }
        // The last test avoids a turn when the whole note has just been printed on its first page.
        // With 16 lines in all, the 16th gives 16 < 16 and the totals stay on that page; with 20,
        // the 16th gives 16 < 20 and the page turns.
        if (naPagina > (transportado ? 14 : 15) && contadas > 15 && naPagina < contadas) {
            pendente = true;
            P.Imp(++linha, 28, U_NotaSaidaBrovenza::kATransportar + FormatFloat("##,###,##0.00", platform::text::FromCents(total)));
            MascarasPexadil(N);
            P.Novapagina();
            CabecalhoPexadil(N);
            linha = 22;
            naPagina = 0;
        }
    }
}

void ObservacoesPexadil(Nota& N)
{
    Query& O = N.I.Q_Obs_Pexor;
    O.Close();
    O.ParamByName("SEQ_NOTA").SetAsFloat(N.Numero("SEQUENCIAL_NOTA_SAIDA"));
    O.Open();
    int linha = 33;
    for (O.First(); !O.Eof(); O.Next()) N.P.Imp(++linha, 2, U_TALVO::JuntaLinhas(O.FieldByName("Observacao").AsString()));
}

void RodapePexadil(const Nota& N)
{
    TRDprint& P = N.P;
    const auto valor = [&](const char* campo) { return FormatFloat("###,###,##0.00", N.Numero(campo)); };
    PedidoEInscricao(N);
    P.Imp(42, 3, valor("BASE_ICMS"));
    P.Imp(42, 22, valor("IMPOSTO_ICMS"));
    P.Imp(42, 50, "0,00");
    P.Imp(42, 70, "0,00");
    P.Imp(42, 82, valor("TOTAL_PRODUTOS"));
    P.Imp(44, 3, valor("FRETE"));
    P.Imp(44, 22, "0,00");
    P.Imp(44, 50, "0,00");
    P.Imp(44, 70, "0,00");
    P.Imp(44, 82, valor("VALOR_TOTAL"));
    // Condensed because carrier and driver share one field, which has to end before the freight
    // type at column 58.
    P.ImpF(47, 4, N.Texto("TRANSPORTATORA_E_MOTORISTA"), comp17);
    N.ImprimeCampos({{47, 58, "TIPO_FRETE"}, {47, 60, "PLACA_VEICULO"}});
    P.Imp(47, 75, DocumentoTransportadora(N));
    N.ImprimeCampos({{49, 4, "ENDERECO_TRANSPORTADORA"}, {49, 48, "CIDADE_TRANSPORTADORA"}, {49, 71, "UF_TRANSPORTADORA"},
                     {49, 75, "INSCRICAO_ESTADUAL_TRANSP"}, {51, 10, "QUANTIDADE_VOLUMES"}, {51, 20, "ESPECIE_VOLUMES"}});
    P.Imp(51, 72, Direita(FormatFloat("#,##0.000", N.Numero("PESO_BRUTO")), 9));
    P.Imp(51, 85, Direita(FormatFloat("#,##0.000", N.Numero("PESO_LIQUIDO")), 9));
    const std::string declaracao = Declaracao();
    for (int i = 0; i < 7; ++i)
        P.ImpF(53 + i, 2, U_TALVO::RemoveCaracteresEspeciais(KitImpressao::Copy(declaracao, 1 + 60 * i, i < 6 ? 60 : 40)),
               comp17);
    // Right of the condensed declaration of lines 53 to 59, which ends before column 45.
    P.Imp(54, 46, U_TALVO::JuntaLinhas(N.Texto("OBSERVACAO_NOTA")));
}

// The items must come before the observations and the footer, which belong to the page where the
// item loop ends. The true passed to MarcaImpressa also writes the form number into the batches'
// stock movements.
void ImprimePexadil(Nota& N)
{
    CabecalhoPexadil(N);
    TitulosPexadil(N);
    ItensPexadil(N);
    ObservacoesPexadil(N);
    RodapePexadil(N);
    MarcaImpressa(N, true);
}

}

// The query takes the carrier of the order and the recipient from the client alone. The column
// numbers of the Zamboril routines assume the setup given here: the rate, their rightmost item
// field, ends on column 136 of 140.
void ImprimeNotaSaidaZamboril(void* VariavelFormulario)
{
    U_ImpressaoNotaSaida::Variante v;
    v.confirmacao = U_ImpressaoNotaSaida::Confirmacao::SetupExigido;
    v.selecao = U_ImpressaoNotaSaida::SelecaoNotas::ListaIds;
    v.sql_proprio = SqlNotas(false, "PE");
    v.numero_da_nota = true;
    v.numero_controlado = true;
    U_ImpressaoNotaSaida::Executa(
        VariavelFormulario, &TNotaFaturadaImpressao::RDprint2, v,
        [](TRDprint& P) {
            P.TamanhoQteLinhas = 66;
            P.TamanhoQteColunas = 140;
            P.FonteTamanhoPadrao = S17cpp;
        },
        ImprimeZamboril);
}

// The query takes the note's own carrier and prefers the rural property as recipient. The setup
// gives 96 columns at a wider pitch than Zamboril's, and the item rate ends exactly on the last
// one, so the two forms cannot share positions or setup.
void ImprimeNotaSaidaPexadil(void* VariavelFormulario)
{
    U_ImpressaoNotaSaida::Variante v;
    v.confirmacao = U_ImpressaoNotaSaida::Confirmacao::SetupExigido;
    v.selecao = U_ImpressaoNotaSaida::SelecaoNotas::ListaIds;
    v.sql_proprio = SqlNotas(true, "NOTA_SAIDA");
    v.seis_digitos = true;
    v.atualiza_antes = true;
    v.antes_sem_controle = true;
    U_ImpressaoNotaSaida::Executa(
        VariavelFormulario, &TNotaFaturadaImpressao::RDprint3, v,
        [](TRDprint& P) {
            P.TamanhoQteLinhas = 66;
            P.TamanhoQteColunas = 96;
            P.FonteTamanhoPadrao = S12cpp;
        },
        ImprimePexadil);
}

}

// The exported functions just pass the form pointer on; the variant, page setup and layout of each
// form are chosen in the namespace functions above, which is where a change to a form belongs.
EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_nota_saida_zamboril)
{
    U_NotaSaidaPedido::ImprimeNotaSaidaZamboril(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_nota_saida_pexadil)
{
    U_NotaSaidaPedido::ImprimeNotaSaidaPexadil(VariavelFormulario);
}
