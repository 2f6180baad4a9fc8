/*
 * Lists the price releases of one company and checks each one before it is saved. The free
 * functions in U_LiberacaoPreco hold the rules and SQL: table price, discount bands of the user,
 * valid payment conditions. The form joins them to the dataset: choosing a company reloads the
 * list, the buttons pass the record to the detail form, and posting runs the chain of checks in
 * MainTableBeforePost, where a failed check shows a message and aborts. Q_Empresa's current row is
 * the shared state that decides the company for the list, the parameters and new records.
 */
#include "sales/U_LiberacaoPreco.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_LiberacaoPrecoDetalhe.h"
#include "sales/U_LiberacaoPrecoProduto.h"

#include <cstdint>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::text::Variant;

TF_LiberacaoPreco* F_LiberacaoPreco = nullptr;
// FormCreate sets it to the same form as the Detalhe member, and FormDestroy clears it only if it
// still points there.
TF_LiberacaoPrecoDetalhe* F_LiberacaoPrecoDetalhe = nullptr;

namespace U_LiberacaoPreco {

namespace {

// USER is the Oracle session user, so the permission follows the database login. NVL turns a null
// permission into 0, which means not allowed.
constexpr const char* kSqlPermissao =
    "SELECT NVL(PERMITE_PREC_FORA_FX_LIBERACAO, 0) PERMITE_PREC_FORA_FX_LIBERACAO FROM TALVO_RH.FUNCIONARIO "
    "WHERE USERNAME = TRIM(USER)";
constexpr const char* kSemPermissao = "Usuário não tem permissão para liberação de preço.";
// Ends in a space because VerificaFaixas appends the amount or percentage to it.
constexpr const char* kSemPermissaoValor = "Usuário não tem permissão de liberação de preço de ";

// Null and empty both count as blank, so the callers need a single test.
bool Vazio(const Variant& v) { return v.IsNull() || v.IsEmpty(); }

// Reads a blank as 0, which lets the price formulas run without testing each column for null.
double Numero(const Variant& v) { return Vazio(v) ? 0.0 : v.AsFloat(); }

// Decides what a miss means: with the permission the release goes through marked as out of band,
// without it the release is refused and the message says why.
ResultadoFaixa ForaOuRecusada(bool PermiteForaFaixa, std::string Mensagem)
{
    if (PermiteForaFaixa)
        return {SituacaoFaixa::ForaFaixa, {}};
    return {SituacaoFaixa::Recusada, std::move(Mensagem)};
}

// P × percentage / 100 rounded to the condition's decimals; 0 for a percentage of 0.
double Ajuste(double Preco, const Variant& Percentual, const Variant& Precisao)
{
    if (Numero(Percentual) == 0)
        return 0;
    // With a price of 12.34, a percentage of 2.5 and 2 decimals, 0.3085 becomes 0.31. A blank
    // precision counts as 0 decimals.
    return U_TALVO::ArredondaDecimais(static_cast<int>(Numero(Precisao)), Preco * Numero(Percentual) / 100);
}

}

std::vector<std::string> SelectLiberacao()
{
    // Stops before any WHERE so that callers can add their own filter. The client and
    // representative columns carry distinct aliases because ConsultaLiberacoes wraps the query in
    // a subquery, where repeated names would clash. Only the payment condition is a LEFT JOIN,
    // since a release may have none. A null VENDA_LIBERADA reads as 1.
    return {"SELECT /*PRG#295*/ L.CODIGO_CLIENTE, L.SEQUENCIAL_PRODUTO, L.CODIGO_REPRESENTANTE, L.DATA_VENCIMENTO,",
            "       L.PRECO_ANTERIOR, L.PRECO_LIBERADO, L.ID_LIBERACAO_PRECO, L.CODIGO_EMPRESA, L.SEQUENCIAL_TABELA_PRECO,",
            "       L.ALTERA_COMISSAO, L.SEQUENCIAL_CONDICAO_PAGAMENTO, L.COMISSAO, L.USUARIO, L.PRECO_CUSTO_ANTERIOR,",
            "       L.PRECO_CUSTO_LIBERADO, L.ALTERA_PRECO_CUSTO, NVL(L.VENDA_LIBERADA, 1) VENDA_LIBERADA,",
            "       L.LIBERADO_PRECO_FORA_ALCADA, L.PESO_MINIMO_LIBERACAO, L.REDE, L.SEQUENCIAL_ITEM_PEDIDO,",
            "       EC.CODIGO_ENTIDADE CODIGO_ENTIDADE_CLIENTE, EC.CPF_CNPJ CGC_CLIENTE, EC.FANTASIA FANTASIA_CLIENTE,",
            "       EC.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, ER.CODIGO_ENTIDADE CODIGO_ENTIDADE_REPRESENTANTE,",
            "       ER.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE, ER.FANTASIA FANTASIA_REPRESENTANTE,",
            "       P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO, T.NUMERO_TABELA, T.DESCRICAO DESCRICAO_TABELA,",
            "       NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA,",
            "       CP.CODIGO_CONDICAO_PAGAMENTO, CP.DESCRICAO DESCRICAO_CONDICAO",
            "  FROM TALVO_VEN.LIBERACAO_PRECO L",
            "  JOIN TALVO_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = L.SEQUENCIAL_TABELA_PRECO",
            "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = L.CODIGO_CLIENTE",
            "  JOIN TALVO_VEN.ENTIDADE EC ON EC.ID_ENTIDADE = C.ID_ENTIDADE",
            "  JOIN TALVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = L.CODIGO_REPRESENTANTE",
            "  JOIN TALVO_VEN.ENTIDADE ER ON ER.ID_ENTIDADE = R.ID_ENTIDADE",
            "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO",
            "  LEFT JOIN TALVO_VEN.CONDICAO_PAGAMENTO CP",
            "    ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = L.SEQUENCIAL_CONDICAO_PAGAMENTO"};
}

// Only a price cut, or a release with no previous price, needs the bands. From 10 to 9 is checked,
// from 10 to 10 or 12 is not, and a previous price of 0 is checked whatever the new one is.
bool ExigeVerificacaoFaixas(double Anterior, double Liberado) { return Anterior <= 0 || Anterior > Liberado; }

// Compares the reduction with the user's bands, and the first band that contains it ends the
// search. The order of the bands therefore does not change whether a release passes, only how the
// refusal is worded.
ResultadoFaixa VerificaFaixas(double Anterior, double Liberado, const std::vector<FaixaLiberacao>& Faixas,
                              bool PermiteForaFaixa)
{
    // Leaving here keeps a zero previous price out of the division below and an empty list away
    // from Faixas.back().
    if (Anterior <= 0 || Faixas.empty())
        return ForaOuRecusada(PermiteForaFaixa, kSemPermissao);
    // From 80 to 72 the percentage is 10.00 and the value 8.00. Rounding comes before the
    // comparison, so 10.004 counts as 10.00 and still fits a band that ends at 10.
    const double percentual = U_TALVO::ArredondaDecimais(2, (Anterior - Liberado) / Anterior * 100);
    const double valor = U_TALVO::ArredondaDecimais(2, Anterior - Liberado);
    for (const FaixaLiberacao& f : Faixas) {
        // Type V is measured in money; any other type is measured as a percentage. Both ends of a
        // band are inclusive.
        const double medida = f.Tipo == "V" ? valor : percentual;
        if (f.Minimo <= medida && medida <= f.Maximo)
            return {SituacaoFaixa::DentroFaixa, {}};
    }
    // The last band in the list chooses the wording: type V quotes the released price, any other
    // type the percentage of reduction.
    const bool ultimaValor = Faixas.back().Tipo == "V";
    return ForaOuRecusada(PermiteForaFaixa,
                          kSemPermissaoValor + (ultimaValor ? platform::text::FormatFloat("R$ ##,###,##0.0000", Liberado)
                                                            : platform::text::FloatToStr(percentual) + "%"));
}

// Works out the table price in two stages: first the discount and quantity tier, if the price
// varies with the quantity, then the surcharge and discount of the payment condition. It reads no
// database, so LePrecoTabela has to fill the row beforehand.
double CalculaPrecoTabela(const LinhaPrecoTabela& Linha, double Quantidade)
{
    double preco = Numero(Linha.PRECO);
    if (Numero(Linha.VARIACAO_UNIDADE_VENDIDA) == 1) {
        // The percentage discount comes off before the tier amount is added, and only where the
        // row permits it.
        const double descontado =
            Numero(Linha.PERMITE_DESCONTO) == 1 ? preco - preco * Numero(Linha.DESCONTO) / 100 : preco;
        // The sixth tier is the starting assumption. It stands only if limits 2 to 6 are filled
        // and the quantity is above the first five limits.
        preco = descontado + Numero(Linha.VLR_DESCONTO_FAIXA[5]);
        // A tier applies when the quantity is within its limit or when the next limit is blank,
        // which leaves the last filled tier open at the top. With limits 10 and 50 and the third
        // blank, a quantity of 10 takes tier 1, while 30 and 200 both take tier 2. Testing n + 1
        // stays inside the six entries because n stops at 4.
        for (int n = 0; n < 5; ++n)
            if (Vazio(Linha.FAIXA[n + 1]) || Quantidade <= Numero(Linha.FAIXA[n])) {
                // The tier amount is added with its own sign: 90 with an amount of -2 gives 88.
                preco = descontado + Numero(Linha.VLR_DESCONTO_FAIXA[n]);
                break;
            }
    }
    // Both adjustments are taken from the same price, not one on top of the other: 100 with a
    // surcharge of 5 and a discount of 10 gives 95, not 94.50.
    return preco + Ajuste(preco, Linha.ACRESCIMO, Linha.PRECISAO) - Ajuste(preco, Linha.LIMITE_DESCONTO, Linha.PRECISAO);
}

// Returns no value when the table has no row for the product, which keeps a missing price distinct
// from a price of 0.
std::optional<PrecoTabela> LePrecoTabela(const Variant& Tabela, const Variant& Produto, const Variant& Condicao,
                                         double Quantidade)
{
    platform::db::Query q("Q_PrecoTabela", "Data_Base");
    // The condition is matched in the ON clause, not in the WHERE. A null or unregistered
    // condition therefore still returns the price row, with surcharge, precision and discount at
    // 0.
    q.SQL().SetStrings({"SELECT V.PRECO, V.PERMITE_DESCONTO, V.DESCONTO, V.VARIACAO_UNIDADE_VENDIDA,",
                        "       V.FAIXA1, V.FAIXA2, V.FAIXA3, V.FAIXA4, V.FAIXA5, V.FAIXA6,",
                        "       V.VLR_DESCONTO_FAIXA, V.VLR_DESCONTO_FAIXA2, V.VLR_DESCONTO_FAIXA3,",
                        "       V.VLR_DESCONTO_FAIXA4, V.VLR_DESCONTO_FAIXA5, V.VLR_DESCONTO_FAIXA6,",
                        "       NVL(V.PRECO_CUSTO, 0) PRECO_CUSTO, V.VENDA_LIBERADA,",
                        "       NVL(C.ACRESCIMO, 0) ACRESCIMO, NVL(C.PRECISAO, 0) PRECISAO,",
                        "       NVL(C.LIMITE_DESCONTO, 0) LIMITE_DESCONTO",
                        "  FROM TALVO_VEN.V_TABELA_PRECO_VARIACAO V",
                        "  LEFT JOIN TALVO_VEN.TABELA_PRECO_CONDICAO C",
                        "    ON C.SEQUENCIAL_TABELA_PRECO = V.SEQUENCIAL_TABELA_PRECO",
                        "   AND C.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO",
                        " WHERE V.SEQUENCIAL_TABELA_PRECO = :TABELA",
                        "   AND V.SEQUENCIAL_PRODUTO = :PRODUTO"});
    q.ParamByName("CONDICAO").SetValue(Condicao);
    q.ParamByName("TABELA").SetValue(Tabela);
    q.ParamByName("PRODUTO").SetValue(Produto);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    LinhaPrecoTabela linha;
    auto campo = [&q](const std::string& nome) { return q.FieldByName(nome).AsVariant(); };
    linha.PRECO = campo("PRECO");
    linha.PERMITE_DESCONTO = campo("PERMITE_DESCONTO");
    linha.DESCONTO = campo("DESCONTO");
    linha.VARIACAO_UNIDADE_VENDIDA = campo("VARIACAO_UNIDADE_VENDIDA");
    // Column numbers start at 1 and array positions at 0. The first amount column has no number,
    // so position 0 reads VLR_DESCONTO_FAIXA and position 1 reads VLR_DESCONTO_FAIXA2.
    for (int n = 0; n < 6; ++n) {
        linha.FAIXA[n] = campo("FAIXA" + std::to_string(n + 1));
        linha.VLR_DESCONTO_FAIXA[n] = campo(n == 0 ? std::string("VLR_DESCONTO_FAIXA")
                                                   : "VLR_DESCONTO_FAIXA" + std::to_string(n + 1));
    }
    linha.ACRESCIMO = campo("ACRESCIMO");
    linha.PRECISAO = campo("PRECISAO");
    linha.LIMITE_DESCONTO = campo("LIMITE_DESCONTO");
    // Quantity and payment condition change the price only; the cost is passed on as read.
    // VENDA_LIBERADA stays a Variant, so a null can still be told from 0.
    return PrecoTabela{CalculaPrecoTabela(linha, Quantidade), q.FieldByName("PRECO_CUSTO").AsFloat(),
                       campo("VENDA_LIBERADA")};
}

std::vector<std::string> SqlCondicoesCliente()
{
    // Starts from the conditions allowed for the client's situation and narrows them by the type
    // of the table: CA needs the condition in TABELA_PRECO_CONDICAO, CO needs an item priced for
    // it, and UN accepts them all. The table is joined by parameter alone, so an unknown table
    // returns no rows. The OR group is enclosed in parentheses because CondicaoValida appends
    // another AND.
    return {"SELECT S.SEQUENCIAL_CONDICAO_PAGAMENTO, CP.CODIGO_CONDICAO_PAGAMENTO, CP.DESCRICAO, S.PRINCIPAL",
            "  FROM TALVO_FIN.CLIENTE C",
            "  JOIN TALVO_FIN.CONDICAO_SITUACAO S ON S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE",
            "  JOIN TALVO_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = S.SEQUENCIAL_CONDICAO_PAGAMENTO",
            "  JOIN TALVO_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = :TABELA",
            " WHERE C.CODIGO_CLIENTE = :CLIENTE",
            "   AND ((T.TIPO_PRECO = 'CA' AND EXISTS (SELECT 1 FROM TALVO_VEN.TABELA_PRECO_CONDICAO TC",
            "          WHERE TC.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO",
            "            AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO = S.SEQUENCIAL_CONDICAO_PAGAMENTO))",
            "     OR (T.TIPO_PRECO = 'CO' AND EXISTS (SELECT 1 FROM TALVO_VEN.ITEM_PRECO I",
            "          WHERE I.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO",
            "            AND I.SEQUENCIAL_CONDICAO_PAGAMENTO = S.SEQUENCIAL_CONDICAO_PAGAMENTO))",
            "     OR T.TIPO_PRECO = 'UN')"};
}

// Adds the condition to the client's list query and asks whether a row remains. The first column
// is the condition's own key, so a null result means no match. A null condition equals nothing in
// SQL and is therefore not valid.
bool CondicaoValida(const Variant& Cliente, const Variant& Tabela, const Variant& Condicao)
{
    std::vector<std::string> sql = SqlCondicoesCliente();
    sql.push_back("   AND S.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO");
    return !U_TALVO::PrimeiroValor(sql, {{"TABELA", Tabela}, {"CLIENTE", Cliente}, {"CONDICAO", Condicao}}).IsNull();
}

// Reads the bands of the session user, in the form VerificaFaixas expects. A user without bands
// gets an empty list, which is treated there as a miss.
std::vector<FaixaLiberacao> FaixasUsuario(bool PorTipo)
{
    platform::db::Query q("Q_FaixasUsuario", "Data_Base");
    // Grouping joins the bands of one type into a single range from the lowest minimum to the
    // highest maximum: 0 to 5 and 10 to 15 become 0 to 15, gap included.
    if (PorTipo)
        q.SQL().SetStrings({"SELECT /*PRG #6575*/ MIN(F.PERCENTUAL_MINIMO) PERCENTUAL_MINIMO,",
                            "       MAX(F.PERCENTUAL_MAXIMO) PERCENTUAL_MAXIMO, F.TIPO_FAIXA"});
    else
        q.SQL().SetStrings({"SELECT F.PERCENTUAL_MINIMO, F.PERCENTUAL_MAXIMO, F.TIPO_FAIXA"});
    q.SQL().Add("  FROM TALVO_VEN.FAIXA_LIBERACAO_PRECO F");
    q.SQL().Add("  JOIN TALVO_VEN.FAIXA_LIBERACAO_PRECO_USER U ON U.ID_FAIXA_LIBERACAO_PRECO = F.ID_FAIXA_LIBERACAO_PRECO");
    // Trimming both sides keeps padding blanks in the stored name from defeating the match.
    q.SQL().Add(" WHERE TRIM(U.USUARIO) = TRIM(USER)");
    // Both forms sort by the lower limit, which settles the band that comes last and so the
    // wording of a refusal.
    q.SQL().Add(PorTipo ? " GROUP BY F.TIPO_FAIXA ORDER BY 1" : " ORDER BY F.PERCENTUAL_MINIMO");
    q.Open();
    std::vector<FaixaLiberacao> faixas;
    for (q.First(); !q.Eof(); q.Next())
        faixas.push_back({q.FieldByName("PERCENTUAL_MINIMO").AsFloat(), q.FieldByName("PERCENTUAL_MAXIMO").AsFloat(),
                          q.FieldByName("TIPO_FAIXA").AsString()});
    return faixas;
}

std::vector<std::string> SqlEmpresas()
{
    // Offers only companies that PERMISSAO_EMPRESA grants. The 09 mask pads the code with a zero
    // and keeps a place for the sign, so company 7 is labelled ( 07) before its name. The text
    // ends inside the WHERE, leaving room for a further condition or an order.
    return {"SELECT CODIGO_EMPRESA, '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' || RAZAO_SOCIAL RAZAO_SOCIAL",
            "  FROM TALVO_FIS.EMPRESA",
            " WHERE TALVO.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1"};
}

std::string CodigoSQL(const Variant& Valor)
{
    // Going through an integer drops any fraction, so 12.9 gives 12; a blank gives 0.
    return platform::text::IntToStr(Vazio(Valor) ? 0 : static_cast<std::int64_t>(Valor.AsFloat()));
}

void PreparaPermissaoUsuario(platform::db::Query& Q_PermissaoUsuario)
{
    // Only sets the text. It has to run before PermissaoForaFaixa, which opens the query.
    Q_PermissaoUsuario.SQL().SetStrings({kSqlPermissao});
}

bool PermissaoForaFaixa(platform::db::Query& Q_PermissaoUsuario)
{
    // Reopened on each call, so a permission changed while the form is open counts at the next
    // check.
    Q_PermissaoUsuario.Close();
    Q_PermissaoUsuario.Open();
    // A user with no employee row has no permission; any value other than 0 grants it.
    return !Q_PermissaoUsuario.IsEmpty() && Q_PermissaoUsuario.FieldByName("PERMITE_PREC_FORA_FX_LIBERACAO").AsFloat() != 0;
}

// Takes the fixed discount off only when Acrescido is 1: 200 with a discount of 5 gives 190.00.
// Otherwise the previous price comes back as it was, without rounding.
double ValorTabelaAcordo(double Acrescido, double DescontoFixo, double Anterior)
{
    if (Acrescido != 1)
        return Anterior;
    return U_TALVO::ArredondaDecimais(2, Anterior - Anterior * DescontoFixo / 100);
}

}

namespace {

// The release rows wrapped as a subquery, with the filter and order that close it.
std::vector<std::string> ConsultaLiberacoes(std::initializer_list<const char*> Filtro)
{
    std::vector<std::string> sql{"SELECT * FROM ("};
    // The loop keeps the returned vector alive until it ends, so its lines can be moved instead of
    // copied.
    for (std::string& linha : U_LiberacaoPreco::SelectLiberacao())
        sql.push_back(std::move(linha));
    // The filter has to supply the closing parenthesis. This lets a caller place conditions inside
    // the subquery or after it, as CopiaUltimaLiberacao does with ROWNUM.
    sql.insert(sql.end(), Filtro.begin(), Filtro.end());
    return sql;
}

}

TF_LiberacaoPreco::TF_LiberacaoPreco(Component* AOwner, std::string AName) : TF_EntryGrid5(AOwner, std::move(AName))
{
    Caption = "Liberação de Preço";
    Width = 800;
    Height = 480;
    // Newest releases come first, and the higher id decides between releases of the same date.
    MainTable.SQL().SetStrings(ConsultaLiberacoes({" WHERE L.CODIGO_EMPRESA = :CODIGO_EMPRESA",
                                                   " ORDER BY L.DATA_VENCIMENTO DESC, L.ID_LIBERACAO_PRECO DESC)"}));
    // The releasing user is written with the release, on insert and on change.
    UPD_MainTable.InsertSQL.SetStrings({
        "INSERT /*PRG#295*/ INTO TALVO_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA,",
        "       CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_PRODUTO,",
        "       PRECO_ANTERIOR, PRECO_LIBERADO, DATA_VENCIMENTO, COMISSAO, ALTERA_COMISSAO, PRECO_CUSTO_ANTERIOR,",
        "       PRECO_CUSTO_LIBERADO, ALTERA_PRECO_CUSTO, VENDA_LIBERADA, LIBERADO_PRECO_FORA_ALCADA,",
        "       PESO_MINIMO_LIBERACAO, REDE, SEQUENCIAL_ITEM_PEDIDO, USUARIO)",
        "VALUES (:ID_LIBERACAO_PRECO, :CODIGO_CLIENTE, :CODIGO_EMPRESA, :CODIGO_REPRESENTANTE,",
        "       :SEQUENCIAL_TABELA_PRECO, :SEQUENCIAL_CONDICAO_PAGAMENTO, :SEQUENCIAL_PRODUTO, :PRECO_ANTERIOR,",
        "       :PRECO_LIBERADO, :DATA_VENCIMENTO, :COMISSAO, :ALTERA_COMISSAO, :PRECO_CUSTO_ANTERIOR,",
        "       :PRECO_CUSTO_LIBERADO, :ALTERA_PRECO_CUSTO, :VENDA_LIBERADA, :LIBERADO_PRECO_FORA_ALCADA,",
        "       :PESO_MINIMO_LIBERACAO, :REDE, :SEQUENCIAL_ITEM_PEDIDO, :USUARIO)"});
    // Columns missing from this SET, such as the client, the product, the table and
    // PRECO_ANTERIOR, keep the values they were inserted with. A new editable column must be added
    // here as well as in the INSERT.
    UPD_MainTable.ModifySQL.SetStrings({
        "UPDATE /*PRG#295*/ TALVO_VEN.LIBERACAO_PRECO",
        "   SET PRECO_LIBERADO = :PRECO_LIBERADO, PRECO_CUSTO_LIBERADO = :PRECO_CUSTO_LIBERADO,",
        "       ALTERA_PRECO_CUSTO = :ALTERA_PRECO_CUSTO, ALTERA_COMISSAO = :ALTERA_COMISSAO, COMISSAO = :COMISSAO,",
        "       VENDA_LIBERADA = :VENDA_LIBERADA, LIBERADO_PRECO_FORA_ALCADA = :LIBERADO_PRECO_FORA_ALCADA,",
        "       PESO_MINIMO_LIBERACAO = :PESO_MINIMO_LIBERACAO, REDE = :REDE, USUARIO = :USUARIO",
        " WHERE ID_LIBERACAO_PRECO = :OLD_ID_LIBERACAO_PRECO"});
    UPD_MainTable.DeleteSQL.SetStrings(
        {"DELETE /*PRG#295*/ FROM TALVO_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO = :OLD_ID_LIBERACAO_PRECO"});
    // AfterInsert fills the defaults of a new record, BeforePost can still stop the save, and
    // AfterOpen sets formats and labels again on each opening.
    MainTable.AfterInsert = [this](Dataset& d) { MainTableAfterInsert(d); };
    MainTable.BeforePost = [this](Dataset& d) { MainTableBeforePost(d); };
    MainTable.AfterOpen = [this](Dataset& d) { MainTableAfterOpen(d); };

    Q_Empresa.SQL().SetStrings(U_LiberacaoPreco::SqlEmpresas());
    // Column 2 is the label that begins with the padded code, so the box is sorted by company
    // code.
    Q_Empresa.SQL().Add(" ORDER BY 2");
    Q_Parametros.SQL().SetStrings({"SELECT UTILIZA_ORDEM_CARREGAMENTO, CONSULTA_SINTEGRA, CONSULTA_SINTEGRA_ZIDOVUVE,",
                                   "       UTILIZA_FRETE_PEDIDO, DIAS_MAXIMO_ENTREGA, TABELA_PRECO_DESCENTRALIZADA,",
                                   "       FILTRO_DIGITACAO_PEDIDO",
                                   "  FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    U_LiberacaoPreco::PreparaPermissaoUsuario(Q_PermissaoUsuario);

    Panel1 = new Panel(this, "Panel1", this);
    Panel1->Align = AlignMode::Top;
    Panel1->Height = 36;
    auto* rotulo = new Label(this, "Label1", Panel1);
    rotulo->Caption = "Empresa";
    rotulo->Left = 8;
    rotulo->Top = 10;
    DBLookupComboBox1 = new DBLookupComboBox(this, "DBLookupComboBox1", Panel1);
    DBLookupComboBox1->SetListSource(&DS_Empresa);
    DBLookupComboBox1->SetKeyField("CODIGO_EMPRESA");
    DBLookupComboBox1->SetListField("RAZAO_SOCIAL");
    DBLookupComboBox1->Left = 64;
    DBLookupComboBox1->Top = 6;
    DBLookupComboBox1->Width = 360;
    // Attached to OnChange, so the list follows a change of the box's value and not just the
    // closing of its drop-down.
    DBLookupComboBox1->OnChange = [this](Component* s) { DBLookupComboBox1CloseUp(s); };

    Panel2 = new Panel(this, "Panel2", this);
    Panel2->Align = AlignMode::Bottom;
    Panel2->Height = 34;
    SpeedButton1 = new SpeedButton(this, "SpeedButton1", Panel2);
    SpeedButton1->Caption = "Planilha de Liberação";
    SpeedButton1->Left = 8;
    SpeedButton1->Top = 5;
    SpeedButton1->Width = 160;
    SpeedButton1->Height = 24;
    SpeedButton1->OnClick = [this](Component* s) { SpeedButton1Click(s); };

    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->Align = AlignMode::Client;
    DBGrid1->SetDataSource(&DS_MainTable);
    DBGrid1->Columns = {{"DATA_VENCIMENTO", "Data", 80},           {"FANTASIA_CLIENTE", "Cliente", 200},
                        {"DESCRICAO_PRODUTO", "Produto", 200},       {"PRECO_ANTERIOR", "Anterior", 90},
                        {"PRECO_LIBERADO", "Liberado", 90},          {"FANTASIA_REPRESENTANTE", "Representante", 160}};
    // Nothing is typed into the grid; records are changed through the detail form.
    for (auto& c : DBGrid1->Columns) c.ReadOnly = true;
    // Passes the grid as sender, which B_NovoClick handles like the change button.
    DBGrid1->OnDblClick = [this](Component*) { B_NovoClick(DBGrid1); };
    DBGrid1->OnTitleClick = [this](DBGrid& g, Column& c) { CliqueTitulo(g, c); };
    Grid = DBGrid1;

    // The three buttons share one handler, which tells them apart by sender.
    B_Novo->OnClick = B_Altera->OnClick = B_Exclui->OnClick = [this](Component* s) { B_NovoClick(s); };
}

TF_LiberacaoPreco::~TF_LiberacaoPreco()
{
    // Clears the global only if it points at this instance, so destroying one list does not lose
    // the reference to another.
    if (F_LiberacaoPreco == this)
        F_LiberacaoPreco = nullptr;
    DestroyComponents();
}

void TF_LiberacaoPreco::FormCreate(Component* Sender)
{
    TF_EntryGrid5::FormCreate(Sender);
    // The detail form has to exist before the list is used, because the button handler calls it
    // without testing for null.
    Detalhe = F_LiberacaoPrecoDetalhe = Create<TF_LiberacaoPrecoDetalhe>(this);
    Detalhe->LigaDados(*this);
    Q_Empresa.Open();
    // Starts with the parameters of the company the query opens on; DBLookupComboBox1CloseUp loads
    // them again for another choice.
    AbreParametros(Q_Empresa.FieldByName("CODIGO_EMPRESA").AsVariant());
}

// The base opens the list: the connection's company is put in the box first.
void TF_LiberacaoPreco::FormShow(Component* Sender)
{
    Q_Empresa.Locate("CODIGO_EMPRESA", U_TALVO::EmpresaAtual());
    // The box takes its value from the query's current row, so the company displayed and the one
    // used to filter the list are the same.
    DBLookupComboBox1->SetKeyValue(EmpresaSelecionada());
    MainTable.Close();
    MainTable.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaSelecionada());
    TF_EntryGrid5::FormShow(Sender);
    B_Localiza->Click();
}

// The global is compared with Detalhe before the form is freed, and the member is set to null
// afterwards. MainTableBeforePost tests that member before it uses the edits of the detail form.
void TF_LiberacaoPreco::FormDestroy(Component* Sender)
{
    TF_EntryGrid5::FormDestroy(Sender);
    if (F_LiberacaoPrecoDetalhe == Detalhe)
        F_LiberacaoPrecoDetalhe = nullptr;
    Detalhe->Free();
    Detalhe = nullptr;
}

void TF_LiberacaoPreco::AbreParametros(const Variant& Empresa)
{
    // The query is closed and opened again because the new company only takes effect when it runs.
    Q_Parametros.Close();
    Q_Parametros.ParamByName("CODIGO_EMPRESA").SetValue(Empresa);
    Q_Parametros.Open();
}

void TF_LiberacaoPreco::B_LocalizaClick(Component* Sender)
{
    // The inherited search runs first; the reopening after it reads the rows again for the company
    // now selected.
    TF_EntryGrid5::B_LocalizaClick(Sender);
    MainTable.Close();
    MainTable.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaSelecionada());
    MainTable.Open();
}

void TF_LiberacaoPreco::DBLookupComboBox1CloseUp(Component* Sender)
{
    // The company query has to move first: both the list and the parameters below take the company
    // from its current row.
    Q_Empresa.Locate("CODIGO_EMPRESA", DBLookupComboBox1->KeyValue());
    B_LocalizaClick(Sender);
    AbreParametros(EmpresaSelecionada());
}

// Gives null when the company query is closed or empty. Bound to the list's filter, a null matches
// no company, so the list comes out empty.
Variant TF_LiberacaoPreco::EmpresaSelecionada() const
{
    return Q_Empresa.Active() && !Q_Empresa.IsEmpty() ? Q_Empresa.FieldByName("CODIGO_EMPRESA").AsVariant()
                                                      : Variant::Null();
}

bool TF_LiberacaoPreco::TabelaPrecoDescentralizada() const
{
    // A company without a parameter row counts as not decentralized, and ValidaTabela then accepts
    // tables of any company.
    return !Q_Parametros.IsEmpty() && Q_Parametros.FieldByName("TABELA_PRECO_DESCENTRALIZADA").AsInteger() == 1;
}

bool TF_LiberacaoPreco::PermiteForaFaixa() { return U_LiberacaoPreco::PermissaoForaFaixa(Q_PermissaoUsuario); }

void TF_LiberacaoPreco::B_NovoClick(Component* Sender)
{
    if (Sender == B_Novo) {
        Detalhe->NovoRegistro(MainTable);
    } else if (Sender == B_Altera || Sender == DBGrid1) {
        // Double-clicking the grid takes the same path as the change button. A sender that matches
        // none of the cases does nothing.
        Detalhe->AlteraRegistro(MainTable);
    } else if (Sender == B_Exclui && B_Exclui->Enabled) {
        // Needed as an argument for ExcluiRegistro; its value is not used after the call.
        int resposta = mrNone;
        Detalhe->ExcluiRegistro(MainTable, true, resposta);
    }
}

void TF_LiberacaoPreco::MainTableAfterOpen(Dataset& D)
{
    Ativa_Desativa_Botoes();
    // Prices show four decimals and the commission two, so 12.5 appears as 12.5000 and 12.50.
    for (const char* campo : {"PRECO_ANTERIOR", "PRECO_LIBERADO", "PRECO_CUSTO_ANTERIOR", "PRECO_CUSTO_LIBERADO"})
        D.FieldByName(campo).DisplayFormat = "##,###,##0.0000";
    D.FieldByName("COMISSAO").DisplayFormat = "##,###,##0.00";
    struct Rotulo {
        const char* campo;
        const char* texto;
    };
    // The names must match the columns and aliases in SelectLiberacao; an alias renamed there has
    // to be renamed here too.
    static const Rotulo rotulos[] = {{"DATA_VENCIMENTO", "Data"},         {"PRECO_ANTERIOR", "Preço Anterior"},
                                     {"PRECO_LIBERADO", "Preço Liberado"}, {"USUARIO", "Usuário Liberação"},
                                     {"FANTASIA_CLIENTE", "Cliente"},      {"FANTASIA_REPRESENTANTE", "Representante"},
                                     {"DESCRICAO_PRODUTO", "Produto"},     {"NUMERO_TABELA", "Número Tabela"},
                                     {"DESCRICAO_TABELA", "Tabela Preço"}, {"DESCRICAO_CONDICAO", "Condição Pagamento"}};
    for (const Rotulo& r : rotulos)
        D.FieldByName(r.campo).SetDisplayLabel(r.texto);
}

void TF_LiberacaoPreco::SpeedButton1Click(Component*)
{
    {
        // The inner block releases the sheet before the list is read again, and the global is
        // cleared while the form still exists.
        const Owned<TF_LiberacaoPrecoProduto> planilha(F_LiberacaoPrecoProduto = Create<TF_LiberacaoPrecoProduto>(this));
        planilha->ShowModal();
        F_LiberacaoPrecoProduto = nullptr;
    }
    // Reads the list again so that releases saved from the sheet appear. The company parameter is
    // not bound again, as the selection has not changed here.
    MainTable.Close();
    MainTable.Open();
}

void TF_LiberacaoPreco::MainTableAfterInsert(Dataset& D)
{
    // The key is taken from the sequence at insert time, so the record already has its id when the
    // INSERT runs. A cancelled record leaves its number unused.
    D.FieldByName("ID_LIBERACAO_PRECO").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_VEN.SQ_LIBERACAO_PRECO"));
    D.FieldByName("CODIGO_EMPRESA").SetValue(EmpresaSelecionada());
    // Uses the server's date without the time, so the clock of the workstation does not matter.
    D.FieldByName("DATA_VENCIMENTO").SetAsDateTime(platform::text::DateOf(U_TALVO::DataHoraServidor()));
    // VENDA_LIBERADA needs its explicit 0, because a null would be read back as 1 by the list
    // query.
    for (const char* campo : {"ALTERA_COMISSAO", "ALTERA_PRECO_CUSTO", "VENDA_LIBERADA", "REDE"})
        D.FieldByName(campo).SetAsInteger(0);
    D.FieldByName("USUARIO").SetValue(Variant(U_TALVO::UsuarioAtual()));
    // Only the METODO_C setting starts a new record from the latest release; with any other value
    // the client, table and condition stay empty.
    if (platform::text::VarToStr(U_TALVO::LeConfiguracao("CALCULO_FATURAMENTO")) == "METODO_C")
        CopiaUltimaLiberacao(D);
}

// The agent, client, table and condition of the company's latest release on a table in use.
void TF_LiberacaoPreco::CopiaUltimaLiberacao(Dataset& D)
{
    platform::db::Query q("Q_UltimaLiberacao", "Data_Base");
    // Oracle numbers rows before it sorts them, so the ROWNUM test has to stand outside the
    // ordered subquery. Inside it, the row kept would not necessarily be the latest. A null
    // CANCELADO counts as not cancelled.
    q.SQL().SetStrings(ConsultaLiberacoes({" WHERE L.CODIGO_EMPRESA = :CODIGO_EMPRESA AND NVL(T.CANCELADO, 0) = 0",
                                           " ORDER BY L.DATA_VENCIMENTO DESC, L.ID_LIBERACAO_PRECO DESC)",
                                           " WHERE ROWNUM = 1"}));
    q.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaSelecionada());
    q.Open();
    // With no earlier release the new record keeps just its defaults.
    if (q.IsEmpty())
        return;
    // The codes and descriptions are copied along with the keys, since ValidaTabela looks up the
    // table by NUMERO_TABELA and ValidaEntidade uses the entity codes. Product and prices are left
    // for the user to fill in.
    for (const char* campo : {"CODIGO_REPRESENTANTE", "CODIGO_ENTIDADE_REPRESENTANTE", "FANTASIA_REPRESENTANTE",
                              "CODIGO_CLIENTE", "CODIGO_ENTIDADE_CLIENTE", "FANTASIA_CLIENTE", "SEQUENCIAL_TABELA_PRECO",
                              "NUMERO_TABELA", "DESCRICAO_TABELA", "SEQUENCIAL_CONDICAO_PAGAMENTO",
                              "CODIGO_CONDICAO_PAGAMENTO", "DESCRICAO_CONDICAO"})
        D.FieldByName(campo).SetValue(q.FieldByName(campo).AsVariant());
}

// Runs the checks in a fixed order and stops at the first that fails. Some steps also write to the
// record: AtualizaPrecoAnterior sets the previous prices, ValidaFaixas the out-of-band flag and
// the user, and ValidaCondicao may clear the condition.
void TF_LiberacaoPreco::MainTableBeforePost(Dataset& D)
{
    ValidaEntidade(D, "CODIGO_ENTIDADE_CLIENTE",
                   "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    ValidaEntidade(D, "CODIGO_ENTIDADE_REPRESENTANTE",
                   "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    ValidaObrigatorio(D, "SEQUENCIAL_PRODUTO", "Não foi informado o produto. Por favor, verifique!",
                      Detalhe ? Detalhe->DBEdit2 : nullptr);
    ValidaObrigatorio(D, "PRECO_LIBERADO", "Não foi informado o Preço Liberado. Por favor, verifique!",
                      Detalhe ? Detalhe->DBEdit4 : nullptr);
    // The previous price is read before the bands are checked against it.
    ValidaTabela(D);
    AtualizaPrecoAnterior(D);
    ValidaFaixas(D);
    ValidaCondicao(D);
    // Where the price depends on the quantity, PESO_MINIMO_LIBERACAO is the quantity used to
    // choose the tier, so zero or less is refused.
    if (D.FieldByName("VARIACAO_UNIDADE_VENDIDA").AsFloat() == 1 && D.FieldByName("PESO_MINIMO_LIBERACAO").AsFloat() <= 0) {
        MessageDlg("A Tabela de Preço informada exige que seja informado a Quantidade Prevista. Por favor verifique.",
                   MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
}

void TF_LiberacaoPreco::ValidaEntidade(Dataset& D, const char* Campo, const char* Mensagem)
{
    const Variant codigo = D.FieldByName(Campo).AsVariant();
    // A missing or zero code passes: this check is about inactive entities, not about required
    // fields.
    if (codigo.IsNull() || codigo.AsFloat() == 0)
        return;
    const Variant id = U_TALVO::PrimeiroValor({"SELECT ID_ENTIDADE FROM TALVO_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :CODIGO"},
                                              {{"CODIGO", codigo}});
    // A code that matches no entity ends in the same message as an inactive one.
    if (!id.IsNull() && U_TALVO::EntidadeAtiva(id.AsFloat()) != 0)
        return;
    MessageDlg(Mensagem, MsgDlgType::Error, mbOK);
    platform::db::Abort();
}

void TF_LiberacaoPreco::ValidaObrigatorio(Dataset& D, const char* Campo, const char* Mensagem, Control* Edit)
{
    // Only null counts as missing, so a released price of 0 passes this check.
    if (!D.FieldByName(Campo).IsNull())
        return;
    MessageDlg(Mensagem, MsgDlgType::Error, mbOK);
    // The edit is null when there is no detail form, and an edit that cannot take the focus is
    // left alone, so the message and the abort still happen.
    if (Edit && Edit->CanFocus())
        Edit->SetFocus();
    platform::db::Abort();
}

// Takes both prices from MainTable, so during a post it sees the previous price that
// AtualizaPrecoAnterior has just written.
U_LiberacaoPreco::ResultadoFaixa TF_LiberacaoPreco::VerificaFaixasRegistro()
{
    const std::vector<U_LiberacaoPreco::FaixaLiberacao> faixas = U_LiberacaoPreco::FaixasUsuario();
    return U_LiberacaoPreco::VerificaFaixas(MainTable.FieldByName("PRECO_ANTERIOR").AsFloat(),
                                            MainTable.FieldByName("PRECO_LIBERADO").AsFloat(), faixas,
                                            PermiteForaFaixa());
}

void TF_LiberacaoPreco::ValidaFaixas(Dataset& D)
{
    // Reset first, so a release once saved out of band and now changed to a permitted price does
    // not keep the old mark.
    D.FieldByName("LIBERADO_PRECO_FORA_ALCADA").SetAsInteger(0);
    // A price kept or raised ends here, with the flag at 0 and USUARIO unchanged.
    if (!U_LiberacaoPreco::ExigeVerificacaoFaixas(D.FieldByName("PRECO_ANTERIOR").AsFloat(),
                                                  D.FieldByName("PRECO_LIBERADO").AsFloat()))
        return;
    const U_LiberacaoPreco::ResultadoFaixa resultado = VerificaFaixasRegistro();
    if (resultado.Situacao == U_LiberacaoPreco::SituacaoFaixa::Recusada) {
        MessageDlg(resultado.Mensagem, MsgDlgType::Warning, mbOK);
        // The lines below rely on Abort not returning; otherwise a refused release would still get
        // a user.
        platform::db::Abort();
    }
    // A cut that was accepted is recorded under the user who saves it now, even if someone else
    // created the release.
    D.FieldByName("USUARIO").SetValue(Variant(U_TALVO::UsuarioAtual()));
    if (resultado.Situacao == U_LiberacaoPreco::SituacaoFaixa::ForaFaixa)
        D.FieldByName("LIBERADO_PRECO_FORA_ALCADA").SetAsInteger(1);
}

void TF_LiberacaoPreco::ValidaTabela(Dataset& D)
{
    // Looks up the table by its number. When tables are decentralized it must also belong to the
    // company of the record; with the switch at 0 the company test is skipped.
    const Variant tabela = U_TALVO::PrimeiroValor(
        {"SELECT SEQUENCIAL_TABELA_PRECO FROM TALVO_VEN.TABELA_PRECO",
         " WHERE NUMERO_TABELA = :NUMERO_TABELA",
         "   AND (:DESCENTRALIZADA = 0 OR CODIGO_EMPRESA = :CODIGO_EMPRESA)"},
        {{"NUMERO_TABELA", D.FieldByName("NUMERO_TABELA").AsVariant()},
         {"DESCENTRALIZADA", Variant(TabelaPrecoDescentralizada() ? 1 : 0)},
         {"CODIGO_EMPRESA", D.FieldByName("CODIGO_EMPRESA").AsVariant()}});
    if (!tabela.IsNull())
        return;
    MessageDlg("Tabela de Preço não existente ou não permitida para a empresa selecionada! ", MsgDlgType::Error, mbOK);
    platform::db::Abort();
}

std::optional<U_LiberacaoPreco::PrecoTabela> TF_LiberacaoPreco::PrecoTabelaRegistro(bool VariaUnidade)
{
    // The quantity is passed only when the price varies with it; otherwise 0 is sent.
    return U_LiberacaoPreco::LePrecoTabela(MainTable.FieldByName("SEQUENCIAL_TABELA_PRECO").AsVariant(),
                                           MainTable.FieldByName("SEQUENCIAL_PRODUTO").AsVariant(),
                                           MainTable.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").AsVariant(),
                                           VariaUnidade ? MainTable.FieldByName("PESO_MINIMO_LIBERACAO").AsFloat() : 0);
}

void TF_LiberacaoPreco::AtualizaPrecoAnterior(Dataset& D)
{
    // A change from or to null counts as a change, and two nulls do not. Other values are compared
    // as numbers.
    auto mudou = [&D](const char* campo) {
        const Variant antigo = D.FieldByName(campo).OldValue();
        const Variant atual = D.FieldByName(campo).AsVariant();
        return antigo.IsNull() != atual.IsNull() || (!atual.IsNull() && antigo.AsFloat() != atual.AsFloat());
    };
    // An edit that keeps product and table also keeps the previous price stored with the release,
    // even if the table price has moved since. A new record has its price read each time it is
    // posted.
    if (D.State() != DatasetState::Insert && !mudou("SEQUENCIAL_PRODUTO") && !mudou("SEQUENCIAL_TABELA_PRECO"))
        return;
    const auto preco = PrecoTabelaRegistro(D.FieldByName("VARIACAO_UNIDADE_VENDIDA").AsFloat() == 1);
    // With no price row the previous prices stay as they are; ValidaFaixas then checks a previous
    // price of 0 as a miss.
    if (!preco)
        return;
    D.FieldByName("PRECO_ANTERIOR").SetAsFloat(preco->Preco);
    D.FieldByName("PRECO_CUSTO_ANTERIOR").SetAsFloat(preco->PrecoCusto);
}

void TF_LiberacaoPreco::ValidaCondicao(Dataset& D)
{
    const Variant tabela = D.FieldByName("SEQUENCIAL_TABELA_PRECO").AsVariant();
    const Variant tipo = U_TALVO::PrimeiroValor(
        {"SELECT TIPO_PRECO FROM TALVO_VEN.TABELA_PRECO WHERE SEQUENCIAL_TABELA_PRECO = :TABELA"}, {{"TABELA", tabela}});
    // A table of type UN does not depend on the condition, so one left over in the record is
    // cleared and null is saved.
    if (!tipo.IsNull() && tipo.AsString() == "UN") {
        D.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").Clear();
        return;
    }
    // A table that was not found has a null type and also arrives here, where the query returns no
    // row and the release is refused.
    if (U_LiberacaoPreco::CondicaoValida(D.FieldByName("CODIGO_CLIENTE").AsVariant(), tabela,
                                         D.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").AsVariant()))
        return;
    MessageDlg("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !", MsgDlgType::Warning,
               mbOK);
    platform::db::Abort();
}

// C linkage keeps the plain function name in the library, and default visibility exports it even
// if the build hides symbols.
#define TALVO_EXPORT extern "C" __attribute__((visibility("default")))

// The list of releases on its own, as the host's window opens it.
TALVO_EXPORT void LiberacaoPreco()
{
    // Created without an owner, so the Owned handle is what releases the form once the modal
    // window closes.
    const Owned<TF_LiberacaoPreco> lista(Create<TF_LiberacaoPreco>(nullptr));
    lista->ShowModal();
}
