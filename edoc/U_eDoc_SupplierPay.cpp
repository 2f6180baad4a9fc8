// The outside financing service's steps over the sent notes, and the road of the slips that an
// outside boleto service registers and prints.
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_ServicoBoleto.h"

#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <optional>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

// An empty hook means that this installation has no slip service; gerarBoletosPlugBoleto tests it
// before calling it. Because constinit demands initialisation at compile time, a static
// initialiser in another unit can fill the hook without a later dynamic initialisation wiping it
// out.
constinit platform::component::Hook<IServicoBoleto&()> ServicoBoletoPlugBoleto;

namespace {

// The notes of key 1 whose customer's credit is analysed by the financing service; with
// :FILTRAR_AUTORIZADA 1 only those the service may bill (authorised, or in contingency form 5
// as the credit kind allows).
const char* const kClientesSupplierPay[] = {
    "SELECT NF.ID_NOTA_FISCAL, NS.ESPECIE || ' ' || NS.NOTA_SAIDA DOCUMENTO",
    "  FROM TALVO.CLAUSULA_IN CI",
    "  JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = CI.NUMERO",
    "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL",
    "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE",
    "  LEFT JOIN TALVO_FIN.TIPO_ANALISE_CREDITO TA ON TA.ID_TIPO_ANALISE_CREDITO = C.FORMA_ANALISE_CREDITO",
    " WHERE CI.CHAVE = 1",
    "   AND C.FORMA_ANALISE_CREDITO = 2",
    "   AND (:FILTRAR_AUTORIZADA = 0",
    "        OR (NF.SITUACAO = 'A' AND NVL(NF.FORMA_EMISSAO, 1) <> 5)",
    "        OR (NF.FORMA_EMISSAO = 5 AND NF.SITUACAO = 'A' AND NVL(TA.SUPPLIER_ENVIO_NFE_FSDA, 0) = 0)",
    "        OR (NF.FORMA_EMISSAO = 5 AND NF.SITUACAO IN ('P', 'A') AND NVL(TA.SUPPLIER_ENVIO_NFE_FSDA, 0) = 1))",
    " ORDER BY NS.NOTA_SAIDA"};

// Each package procedure runs on its own query.
const std::pair<const char*, const char*> kConsultasSupplierPay[] = {
    {"REVALIDARPREAUTORIZACAO", "Q_SupplierPayPreAutorizacao"},
    {"ENVIARFATURAMENTO", "Q_SupplierPayFaturamento"},
    {"SOLICITARBOLETOS", "Q_SupplierPayBoletos"},
    {"CANCELARFATURAMENTO", "Q_SupplierPayCancelamento"}};

// Runs one procedure of the package for one note, inside an anonymous PL/SQL block. A procedure's
// name cannot be a bind parameter, so it is joined into the text, while the note's id is bound.
// Database errors pass through untranslated: passoSupplierPay and cancelarFaturamentoSupplierPay
// catch them and put them into readable words.
void ChamaSupplierPay(const std::string& Procedimento, double IdNota)
{
    // Procedimento has to match an entry of kConsultasSupplierPay letter for letter, since the
    // entry found is used directly. A new procedure therefore needs its line in that table before
    // it is called.
    const auto chamada = std::find_if(std::begin(kConsultasSupplierPay), std::end(kConsultasSupplierPay),
                                      [&](const auto& c) { return Procedimento == c.first; });
    Query q(nullptr, chamada->second, "Data_Base");
    q.SQL().Add("BEGIN");
    q.SQL().Add("  TALVO_VEN.PKG_SUPPLIER_PAY." + Procedimento + "(:P_ID_NOTA_FISCAL);");
    q.SQL().Add("END;");
    q.ParamByName("P_ID_NOTA_FISCAL").SetValue(Variant(IdNota));
    q.ExecSQL();
}

// Titles of the open receivables that need slips, with every datum the registration service's
// mapping reads: those of key 10 ("CRITERIO-00") or of the notes of key 9 ("CRITERIO-01").
const char* const kTitulosPlugBoleto[] = {
    "SELECT T.* FROM (",
    "SELECT TR.SEQUENCIAL_TITULO_RECEBER, TR.NUMERO_TITULO_BANCO, TR.CODIGO_BANCO, TR.DATA_EMISSAO, TR.DATA_BAIXA,",
    "       TR.DESCONTO, TR.DATA_DESCONTO, TR.ID_INTEGRACAO_PLUGBOLETO, NS.NOTA_SAIDA, TR.SEQUENCIAL_NOTA_SAIDA,",
    "       CASE WHEN B.NUMERO_DOCUMENTO_BOLETO = 'P' AND P.NUMERO_PEDIDO IS NOT NULL THEN TO_CHAR(P.NUMERO_PEDIDO)",
    "            WHEN B.NUMERO_DOCUMENTO_BOLETO = 'N' AND NS.NOTA_SAIDA IS NOT NULL THEN TO_CHAR(NS.NOTA_SAIDA)",
    "            ELSE TR.NUMERO_TITULO END NUMERO_TITULO,",
    "       CASE WHEN :OPCAO_VALOR = 2 THEN :DATA_BASE",
    "            WHEN E.IMPRESSAO_VENCIMENTO_FAT = 'O' THEN TR.DATA_VENCIMENTO_ORIGINAL",
    "            ELSE TR.DATA_VENCIMENTO END DATA_VENCIMENTO,",
    "       NVL(CASE WHEN :OPCAO_VALOR = 0 THEN TR.VALOR",
    "                WHEN :OPCAO_VALOR = 1",
    "                THEN TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(TR.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE)",
    "                ELSE TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(TR.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) END, 0) VALOR,",
    "       REPLACE(REPLACE(REPLACE(C.CGC, '.', ''), '/', ''), '-', '') CNPJ_CLIENTE, C.RAZAO_SOCIAL NOME_CLIENTE,",
    "       CASE WHEN TRIM(C.ENDERECO_COBRANCA) IS NOT NULL AND TRIM(C.NUMERO_COBRANCA) IS NOT NULL",
    "            THEN C.ENDERECO_COBRANCA || ', ' || C.NUMERO_COBRANCA ELSE C.ENDERECO || ', ' || C.NUMERO END ENDERECO,",
    "       CASE WHEN TRIM(C.ENDERECO_COBRANCA) IS NOT NULL AND TRIM(C.NUMERO_COBRANCA) IS NOT NULL",
    "            THEN C.BAIRRO_COBRANCA ELSE C.BAIRRO END BAIRRO,",
    "       REGEXP_REPLACE(CASE WHEN TRIM(C.ENDERECO_COBRANCA) IS NOT NULL AND TRIM(C.NUMERO_COBRANCA) IS NOT NULL",
    "            THEN C.CEP_COBRANCA ELSE C.CEP END, '[^0-9]', '') CEP,",
    "       C.CIDADE, C.UF,",
    "       NVL2(EC.CEP, EC.CEP || ' ' || EC.CIDADE || ' ' || EC.UF, EM.CEP || ' ' || EM.CIDADE || ' ' || EM.UF) COMPLEMENTO_CEDENTE,",
    "       PF.EMAIL_FINANCEIRO,",
    "       NVL((SELECT BC.LOCAL_PAGAMENTO FROM TALVO_FIN.CONTA_CORRENTE CR JOIN TALVO_FIN.BANCO BC",
    "              ON BC.CODIGO_BANCO = CR.CODIGO_BANCO WHERE CR.SEQUENCIAL_CONTA_CORRENTE = TR.SEQ_CONTA_CORRESPONDENTE),",
    "           B.LOCAL_PAGAMENTO) LOCAL_PAGAMENTO,",
    "       NVL(TR.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE) SEQ_CONTA_CORRENTE_DEFAULT,",
    "       CC.NUMERO_CONTA CONTA_CORRENTE_DEFAULT, CC.DIGITO DIGITO_CONTA_CORRENTE_DEFAULT, CC.ACEITE_COBRANCA,",
    "       E.ID_ESPECIE_COBRANCA, E.MULTA, CA.DIAS_PROTESTO, ROUND(TR.VALOR * NVL(TR.MULTA, 0) / 100, 2) VALOR_MULTA,",
    "       NVL((SELECT SUM(CASE WHEN IC.TIPO_MODIFICACAO = 'S' THEN -1 ELSE 1 END *",
    "                       TO_NUMBER(NVL(REPLACE(REPLACE(IT.COMPLEMENTO, '.', ','), ' ', ''), '0')))",
    "              FROM TALVO_FIN.INSTRUCAO_TITULO IT",
    "              JOIN TALVO_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA",
    "              LEFT JOIN TALVO_FIN.INSTRUCAO_BANCO IB",
    "                ON IB.CODIGO_INSTRUCAO_COBRANCA = IC.CODIGO_INSTRUCAO_COBRANCA AND IB.CODIGO_BANCO = TR.CODIGO_BANCO",
    "             WHERE IT.SEQUENCIAL_TITULO_RECEBER = TR.SEQUENCIAL_TITULO_RECEBER AND IC.CAMPO_MODIFICACAO = 'A'",
    "               AND IC.TIPO_COMPLEMENTO = 'N' AND NVL(IB.NAO_ENVIAR, 0) <> 1), 0) DESCONTO_ABATIMENTO,",
    "       NVL(CD.TIPO_IMPRESSAO_PLUGBOLETO, 0) TIPO_IMPRESSAO_PLUGBOLETO, 'Brasil' \"SacadoEnderecoPais\"",
    "  FROM TALVO_FIN.TITULO_RECEBER TR",
    "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = TR.SEQUENCIAL_NOTA_SAIDA",
    "  LEFT JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO",
    "  LEFT JOIN TALVO_FIN.BANCO B ON B.CODIGO_BANCO = TR.CODIGO_BANCO",
    "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE CD ON CD.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE",
    "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE CC",
    "    ON CC.SEQUENCIAL_CONTA_CORRENTE = NVL(TR.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE)",
    "  LEFT JOIN TALVO_FIS.EMPRESA EC ON EC.CODIGO_EMPRESA = CC.CODIGO_EMPRESA",
    "  LEFT JOIN TALVO_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = TR.CODIGO_EMPRESA",
    "  LEFT JOIN TALVO_FIN.PARAMETROS PF ON PF.CODIGO_EMPRESA = TR.CODIGO_EMPRESA",
    "  LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = TR.ID_ESPECIE_COBRANCA",
    "  LEFT JOIN TALVO_FIN.CARTEIRA CA ON CA.CODIGO_BANCO = TR.CODIGO_BANCO AND CA.CARTEIRA = E.CARTEIRA",
    "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE) T",
    " WHERE T.DATA_BAIXA IS NULL",
    "   AND (:SEM_NUMERO = 0 OR T.NUMERO_TITULO_BANCO IS NOT NULL)",
    " /*CRITERIO-00(I)*/ AND T.SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 10)",
    " /*CRITERIO-00(F)*/",
    " /*CRITERIO-01(I)*/ AND T.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 9)",
    " /*CRITERIO-01(F)*/"};

// Taking the array by reference lets the compiler deduce N, so the loop knows the number of lines
// without a terminator. The lines are appended to whatever text the query already holds, so the
// query must come in empty.
template <std::size_t N>
void Linhas(Query& q, const char* const (&linhas)[N])
{
    for (const char* l : linhas)
        q.SQL().Add(l);
}

}

// Walks the notes once and calls the procedure for each. A failure goes to Falha with the
// translated message, and Falha decides the rest: if it returns, the loop moves to the next note,
// and if it throws, the step ends there. Key 1 must already hold the chosen notes, because it is
// read here but not filled.
void TF_eDoc::passoSupplierPay(int FiltrarAutorizada, const char* Procedimento, const char* Antes,
                               const std::vector<std::string>& Depois, const std::function<void(double IdNota, const std::string& Erro)>& Falha)
{
    const auto clientes = std::make_unique<Query>("Q_SupplierPayClientes", "Data_Base");
    Linhas(*clientes, kClientesSupplierPay);
    // With 0 the first arm of the OR is true and the note's status does not matter. With 1, a form
    // 5 note in status 'P' passes when its customer's credit kind has SUPPLIER_ENVIO_NFE_FSDA 1,
    // and is left out when that flag is 0 or null. A note without an emission form counts as form
    // 1 and needs status 'A'.
    clientes->ParamByName("FILTRAR_AUTORIZADA").SetValue(Variant(FiltrarAutorizada));
    clientes->Open();
    for (; !clientes->Eof(); clientes->Next()) {
        const double id = clientes->FieldByName("ID_NOTA_FISCAL").AsFloat();
        exibirLog(Antes + clientes->FieldByName("DOCUMENTO").AsString(), clBlack);
        // The try covers the package call alone. Falha runs inside the handler, so what it throws
        // is not caught here and leaves the method, closing the list through its unique_ptr.
        try {
            ChamaSupplierPay(Procedimento, id);
        } catch (const std::exception& e) {
            Falha(id, U_TALVO::MensagemErroBanco(e.what()));
            continue;
        }
        // Reached only after a successful call, as the handler skips it with continue. The lines
        // are written per note, not once at the end, and an empty string gives a blank line in the
        // log.
        for (const std::string& linha : Depois)
            exibirLog(linha, clGreen);
    }
}

// Passes 0 as the filter, so notes that are not yet authorised take part as well. The failure
// handler throws, which makes this the strict step: the first refusal stops it, and the notes
// after that one are not tried.
void TF_eDoc::revalidarPreAutorizacoesSupplierPay()
{
    passoSupplierPay(0, "REVALIDARPREAUTORIZACAO", "Supplier Pay - Validando Pré-Autorizações...",
                     {"", "Supplier Pay - Pré-Autorizações - Ok"}, [](double, const std::string& Erro) { throw std::runtime_error(Erro); });
}

// Billing is asked for authorised notes and the admitted form 5 ones. When one is refused, the
// note is first set back through setarNFeProcessamento and the reason is then logged in red; the
// remaining notes still get their turn.
void TF_eDoc::enviarFaturamentoSupplierPay()
{
    passoSupplierPay(1, "ENVIARFATURAMENTO", "Supplier Pay - Enviando Faturamento ...", {"Supplier Pay - Faturamento OK"},
                     [this](double Id, const std::string& Erro) {
                         setarNFeProcessamento(Id);
                         exibirLog(Erro, clRed);
                     });
}

// A refusal here is logged and nothing else: unlike in the billing step, the note's state is not
// touched, and the loop goes on with the next note.
void TF_eDoc::solicitarBoletosSupplierPay()
{
    passoSupplierPay(1, "SOLICITARBOLETOS", "Supplier Pay - Solicitando Boletos ...", {"Supplier Pay - Boletos Ok"},
                     [this](double, const std::string& Erro) { exibirLog(Erro, clRed); });
}

// The query works as a guard and gives a row only for a cancelled note with a transaction code, a
// customer of credit form 2 and no SUPPLIER_PAY_DATA_CANCELADA yet. In any other case the method
// returns without a log line, so it may be called for notes that never went through the service.
void TF_eDoc::cancelarFaturamentoSupplierPay(double id_nota_fiscal)
{
    Query pendente(nullptr, "Q_SupplierNotaCancelamento", "Data_Base");
    pendente.SQL().AddStrings({"SELECT NF.ID_NOTA_FISCAL FROM TALVO_NFE.NOTA_FISCAL NF",
                               "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL",
                               "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO",
                               "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE",
                               " WHERE NF.ID_NOTA_FISCAL = :ID_NOTA_FISCAL AND P.SUPPLIER_CODIGO_TRANSACAO IS NOT NULL",
                               "   AND NF.DATA_CANCELAMENTO IS NOT NULL AND NF.SUPPLIER_PAY_DATA_CANCELADA IS NULL",
                               "   AND C.FORMA_ANALISE_CREDITO = 2"});
    pendente.ParamByName("ID_NOTA_FISCAL").SetValue(Variant(id_nota_fiscal));
    pendente.Open();
    if (pendente.IsEmpty())
        return;
    exibirLog("Supplier Pay - Solicitando Cancelamento ...", clBlack);
    try {
        // The transaction lives inside the try block. If the procedure throws, unwinding destroys
        // it before the handler starts, so the change made by setarNFeProcessamento does not
        // belong to the failed transaction.
        platform::db::Transaction transacao(*platform::db::Database::Find("Data_Base"));
        ChamaSupplierPay("CANCELARFATURAMENTO", id_nota_fiscal);
        transacao.Commit();
        pendente.Close();
    } catch (const std::exception& e) {
        setarNFeProcessamento(id_nota_fiscal);
        throw std::runtime_error(U_TALVO::MensagemErroBanco(e.what()));
    }
    exibirLog("Supplier Pay - Cancelamento Ok", clGreen);
}

// Writes the texts of the five slip queries and ties each to its handler. It appends without
// clearing, so it must run once on empty queries and before the first opening of any of them.
void TF_eDoc::MontaConsultasPlugBoleto()
{
    Linhas(Q_ParametrosPlugBoleto, kTitulosPlugBoleto);
    // Keeps the titles' text in its untouched state. Visi alters the live text at each opening,
    // and abrirTitulosPlugBoleto goes back to this copy first.
    FSQLPlugBoleto = Q_ParametrosPlugBoleto.SQL().Text();
    // A loading list given in key 13 matches by its own number or by its master's. Choosing a
    // master list with number 50 thus also brings the notes of the lists whose
    // SEQUENCIAL_ROMANEIO_MESTRE is 50.
    Q_NotasPlugBoleto.SQL().AddStrings(
        {"SELECT NS.ID_NOTA_FISCAL, NS.SEQUENCIAL_NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA NS",
         " WHERE NS.SEQUENCIAL_ROMANEIO IN (SELECT R.SEQUENCIAL_ROMANEIO FROM TALVO_VEN.ROMANEIO R",
         "   JOIN TALVO.CLAUSULA_IN CI ON CI.CHAVE = 13",
         "    AND CI.NUMERO IN (R.SEQUENCIAL_ROMANEIO, R.SEQUENCIAL_ROMANEIO_MESTRE))"});
    Q_NotaSaidaPlugBoleto.SQL().AddStrings(
        {"SELECT RT.SEQUENCIAL_TITULO_RECEBER FROM TALVO_MAT.NOTA_SAIDA NS",
         "  JOIN TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER RT ON RT.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA",
         " WHERE NS.ID_NOTA_FISCAL = :ID_NOTA_FISCAL"});
    // The account's text wins when its UTILIZA_OBSERVACAO_BOLETO is 1; otherwise the bank's is
    // used. The left join keeps the bank's row when the title has no account.
    Q_Obs_Bancos.SQL().AddStrings(
        {"SELECT CASE WHEN NVL(CC.UTILIZA_OBSERVACAO_BOLETO, 0) = 1 THEN CC.OBSERVACAO_BOLETO ELSE B.OBSERVACAO_BOLETO END",
         "       OBSERVACAO_BOLETO",
         "  FROM TALVO_FIN.BANCO B",
         "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE",
         " WHERE B.CODIGO_BANCO = :BANCO"});
    Q_SolicitaPlugBoleto.SQL().AddStrings(
        {"SELECT T.SEQUENCIAL_TITULO_RECEBER, T.VALOR, T.ID_INTEGRACAO_PLUGBOLETO FROM TALVO_FIN.TITULO_RECEBER T",
         " WHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 12)"});
    // The handlers fill keys and parameters at opening time, so callers just close and open. The
    // handlers also chain: opening the notes fills key 13, opening the titles reads the notes into
    // key 9 or 10, and the last query reads the titles into key 12. Each source must therefore be
    // open before the query that depends on it.
    Q_ParametrosPlugBoleto.BeforeOpen = [this](platform::db::Dataset& d) { Visi(d); };
    Q_NotasPlugBoleto.BeforeOpen = [this](platform::db::Dataset& d) { Q_NotasPlugBoletoBeforeOpen(d); };
    Q_NotaSaidaPlugBoleto.BeforeOpen = [this](platform::db::Dataset& d) { Q_NotaSaidaPlugBoletoBeforeOpen(d); };
    Q_Obs_Bancos.BeforeOpen = [this](platform::db::Dataset& d) { Q_Obs_BancosBeforeOpen(d); };
    Q_SolicitaPlugBoleto.BeforeOpen = [this](platform::db::Dataset& d) { Q_SolicitaPlugBoletoBeforeOpen(d); };
}

// Before the titles open: the keys of the current tab and its block of the query.
void TF_eDoc::Visi(platform::db::Dataset&)
{
    // Clears the key before filling it, so that ids from an earlier run do not mix with the
    // current ones. An Origem without rows leaves the key empty, and the IN condition then finds
    // no titles. The walk leaves Origem at its end.
    const auto insere = [](int Chave, Query& Origem, const char* Campo) {
        U_TALVO::LimpaClausulaIn(Chave);
        for (Origem.First(); !Origem.Eof(); Origem.Next())
            U_TALVO::InsereClausulaIn(Chave, Variant(Origem.FieldByName(Campo).AsFloat()));
    };
    // Both blocks are switched off before the wanted one is switched on, so the titles are limited
    // by a single key. The tabs are tested in the same order as in abrirNotasPlugBoleto, which
    // opened the query read here; a change to one must be made in the other.
    if (TabSheetRomaneio->TabVisible) {
        insere(9, Q_NotasPlugBoleto, "SEQUENCIAL_NOTA_SAIDA");
        U_TALVO::AtivaBlocoSQL(Q_ParametrosPlugBoleto, {"CRITERIO-00", "CRITERIO-01"}, false);
        U_TALVO::AtivaBlocoSQL(Q_ParametrosPlugBoleto, {"CRITERIO-01"}, true);
    } else if (TabSheetNFe->TabVisible) {
        insere(10, Q_NotaSaidaPlugBoleto, "SEQUENCIAL_TITULO_RECEBER");
        U_TALVO::AtivaBlocoSQL(Q_ParametrosPlugBoleto, {"CRITERIO-00", "CRITERIO-01"}, false);
        U_TALVO::AtivaBlocoSQL(Q_ParametrosPlugBoleto, {"CRITERIO-00"}, true);
    }
    // The sort is added last because the switchable blocks stand at the end of the WHERE. Opening
    // again without restoring the text would add a second ORDER BY and break the statement.
    Q_ParametrosPlugBoleto.SQL().Add(" ORDER BY T.NOTA_SAIDA, T.SEQUENCIAL_TITULO_RECEBER ");
    // Option 0 takes the face value TR.VALOR and leaves the due date to the title: the original
    // date when the collection kind says 'O', the current one otherwise. DATA_BASE must still be
    // bound, since the other arms of the query name it.
    Q_ParametrosPlugBoleto.ParamByName("OPCAO_VALOR").SetValue(Variant(0));
    // The flag is raised for the reopening after the bank numbers are drawn; it then drops the
    // titles whose number is still null.
    Q_ParametrosPlugBoleto.ParamByName("SEM_NUMERO").SetValue(Variant(semNumeroExcluido_ ? 1 : 0));
    Q_ParametrosPlugBoleto.ParamByName("DATA_BASE").SetValue(Variant(platform::text::DateOf(U_TALVO::DataHoraServidor())));
}

// Takes all loading lists in Q_Romaneio, not just the current row, and leaves its cursor at the
// end.
void TF_eDoc::Q_NotasPlugBoletoBeforeOpen(platform::db::Dataset&)
{
    U_TALVO::LimpaClausulaIn(13);
    for (Q_Romaneio.First(); !Q_Romaneio.Eof(); Q_Romaneio.Next())
        U_TALVO::InsereClausulaIn(13, Variant(Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat()));
}

void TF_eDoc::Q_NotaSaidaPlugBoletoBeforeOpen(platform::db::Dataset&)
{
    Q_NotaSaidaPlugBoleto.ParamByName("ID_NOTA_FISCAL").SetValue(Q_NFe.FieldByName("ID_NOTA_FISCAL").AsVariant());
}

// Bank and account come from the current row of the titles query, which must be open. The text
// does not follow that cursor by itself: after moving to a title of another bank, this query has
// to be closed and opened again.
void TF_eDoc::Q_Obs_BancosBeforeOpen(platform::db::Dataset&)
{
    Q_Obs_Bancos.ParamByName("BANCO").SetValue(Q_ParametrosPlugBoleto.FieldByName("CODIGO_BANCO").AsVariant());
    Q_Obs_Bancos.ParamByName("SEQUENCIAL_CONTA_CORRENTE")
        .SetValue(Q_ParametrosPlugBoleto.FieldByName("SEQ_CONTA_CORRENTE_DEFAULT").AsVariant());
}

void TF_eDoc::Q_SolicitaPlugBoletoBeforeOpen(platform::db::Dataset&)
{
    U_TALVO::LimpaClausulaIn(12);
    for (Q_ParametrosPlugBoleto.First(); !Q_ParametrosPlugBoleto.Eof(); Q_ParametrosPlugBoleto.Next())
        U_TALVO::InsereClausulaIn(12, Variant(Q_ParametrosPlugBoleto.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat()));
}

// Opens the source of the visible tab: the notes of the loading lists, or the titles of the
// current note. With neither tab visible nothing is opened.
void TF_eDoc::abrirNotasPlugBoleto()
{
    Query* notas = TabSheetRomaneio->TabVisible ? &Q_NotasPlugBoleto : TabSheetNFe->TabVisible ? &Q_NotaSaidaPlugBoleto
                                                                                               : nullptr;
    if (!notas)
        return;
    notas->Close();
    notas->Open();
}

// The text must be restored between closing and opening, because Open fires Visi, which edits it.
void TF_eDoc::abrirTitulosPlugBoleto()
{
    Q_ParametrosPlugBoleto.Close();
    Q_ParametrosPlugBoleto.SQL().SetText(FSQLPlugBoleto);
    Q_ParametrosPlugBoleto.Open();
}

// Empties the keys this road uses as well as closing its queries, so that leftovers do not reach a
// later run. Key 1, which belongs to the financing steps, is left alone.
void TF_eDoc::fecharConsultasPlugBoleto()
{
    for (int chave : {9, 10, 12, 13})
        U_TALVO::LimpaClausulaIn(chave);
    for (Query* q : {&Q_ParametrosPlugBoleto, &Q_NotasPlugBoleto, &Q_NotaSaidaPlugBoleto, &Q_Obs_Bancos,
                     &Q_SolicitaPlugBoleto})
        q->Close();
}

// A title whose bank number cannot be drawn is logged in red and left without a slip. The draw
// commits only a transaction of its own: inside the caller's it neither commits nor rolls back.
void TF_eDoc::gerarNossoNumero(double SequencialTitulo)
{
    // An error ends in the log, so the caller's loop continues with the next title. The optional
    // holds a transaction only when none was open; on failure it is destroyed uncommitted before
    // the handler logs.
    auto& banco = *platform::db::Database::Find("Data_Base");
    const bool propria = !banco.InTransaction();
    try {
        std::optional<platform::db::Transaction> transacao;
        if (propria)
            transacao.emplace(banco);
        platform::db::WithQuery("Data_Base", [&](Query& q) {
            q.SQL().AddStrings({"begin", "  talvo_fin.pkg_titulo_receber.geranossonumero(:p_sequencial_titulo_receber);",
                                "end;"});
            q.ParamByName("p_sequencial_titulo_receber").SetValue(Variant(SequencialTitulo));
            q.ExecSQL();
        });
        if (transacao)
            transacao->Commit();
    } catch (const std::exception& e) {
        exibirLog("Título " + platform::text::FormatFloat("0", SequencialTitulo) + " sem nosso número: " +
                      U_TALVO::MensagemErroBanco(e.what()),
                  clRed);
    }
}

// Leads the whole run: open the notes, open their titles, draw missing bank numbers, register the
// slips, then ask for the printing. The local fecha closes the queries and clears the keys on each
// way out, exceptions included.
void TF_eDoc::gerarBoletosPlugBoleto()
{
    struct Fecha {
        TF_eDoc& f;
        ~Fecha() { f.fecharConsultasPlugBoleto(); }
    } fecha{*this};
    abrirNotasPlugBoleto();
    abrirTitulosPlugBoleto();
    const auto& banco = Q_ParametrosPlugBoleto.FieldByName("NUMERO_TITULO_BANCO");
    if (banco.IsNull() || banco.AsString() == ".") {
        // The ids are copied first and the numbers drawn afterwards, so no draw commits while the
        // titles query is still being walked.
        std::vector<double> titulos;
        for (Q_ParametrosPlugBoleto.First(); !Q_ParametrosPlugBoleto.Eof(); Q_ParametrosPlugBoleto.Next())
            titulos.push_back(Q_ParametrosPlugBoleto.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat());
        for (double titulo : titulos)
            gerarNossoNumero(titulo);
        // A title whose number could not be drawn is left out of the boletos.
        semNumeroExcluido_ = true;
        // Opened a second time because the rows in memory still show the numbers as they were
        // before the draw. The flag is up during this opening alone, when Visi reads it.
        abrirTitulosPlugBoleto();
        semNumeroExcluido_ = false;
    }
    if (!ServicoBoletoPlugBoleto)
        throw std::runtime_error("O registro de boletos no serviço externo não está disponível nesta instalação.");
    IServicoBoleto& servico = ServicoBoletoPlugBoleto();
    RichProgresso->AddLine("Incluindo Boletos no PlugBoleto. Por Favor, Aguarde...", clBlack, false);
    {
        // The inner block gives the wait cursor back before printing starts. The bank's remarks
        // are opened here, after the last opening of the titles, since they depend on their
        // current row.
        const WaitCursor ampulheta;
        Q_Obs_Bancos.Close();
        Q_Obs_Bancos.Open();
        servico.IncluirBoletosPlugBoleto(Q_ParametrosPlugBoleto, Q_Obs_Bancos, *RichProgresso);
        platform::ui::Sleep(150);
    }
    solicitarImpressaoBoletosPlugBoleto(servico);
}

// Reads the titles from the table again, so each row carries the integration id stored by then.
// Without titles neither call is made; otherwise the PDF is requested first and printed second,
// over the same open query.
void TF_eDoc::solicitarImpressaoBoletosPlugBoleto(IServicoBoleto& Servico)
{
    Q_SolicitaPlugBoleto.Close();
    Q_SolicitaPlugBoleto.Open();
    if (Q_SolicitaPlugBoleto.IsEmpty())
        return;
    Servico.SolicitarPdfBoletoPlugBoleto(Q_SolicitaPlugBoleto, "GESTAO_VENDAS", "", "E-DOC");
    Servico.ImprimirBoletosPlugBoleto(Q_SolicitaPlugBoleto, "Print", "", *RichProgresso);
}

namespace {

// The value is a pretext: initialising this constant runs the lambda at program start and
// registers the two steps. Billing comes before the slips, and the second step reads the notes
// anew, so it works on those that still pass the filter after the billing.
const bool kPassosInstalados = [] {
    PassosEnvio().validarPreAutorizacoesSupplierPay = [](TF_eDoc& Console, Query&) {
        Console.revalidarPreAutorizacoesSupplierPay();
    };
    PassosEnvio().enviarFaturamentoSupplierPay = [](TF_eDoc& Console, Query&) {
        Console.enviarFaturamentoSupplierPay();
        Console.solicitarBoletosSupplierPay();
    };
    return true;
}();

}
