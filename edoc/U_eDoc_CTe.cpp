/*
 * Runs the CT-e side of the console: it lists the documents, sends and resolves them through the
 * manager's web interface, and records the results in the database. Ticked grid rows are copied to
 * TALVO.CLAUSULA_IN under key 1, and Q_CTeSelecionado reads them back as the selection that the
 * operations share. A manager answer goes through lerRetornoCTe into a TRetornoManager, which
 * aplicarRetornoCTe turns into a database state and registrarRetornoCTe into a log line. Reopening
 * a grid loses its ticks, so the selection is taken first and put back by remarcarSelecaoCTe.
 */
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_CTe_Inutilizacao.h"

#include "core/U_CodificaTextoURL.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/os/Files.h"
#include "platform/os/Settings.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <filesystem>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

// The batch number is appended after the final "lote=". The order of the fields matters:
// transmitirLoteCTe cuts the access key out of each answer line as the second field, so chave must
// stay right after nprotenvio.
const char* kConsultaLoteCTe = "/ManagerAPIWeb/cte/consulta?Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,"
                               "emailtomador,dtCancelamento,dtAutorizacao,nct,serie,nprotcanc,xmlcteautorizado&"
                               "Visao=TspdCTe&Filtro=lote=";
const char* kConsultaChaveCTe = "/ManagerAPIWeb/cte/consulta?limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,"
                                "envemail,emailtomador,dtCancelamento,dtAutorizacao,numero,serie&Filtro=chave=";

bool Contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

// Splits an answer into its non-empty lines, accepting both LF and CRLF ends. "a\r\n\r\nb" gives
// "a" and "b", and an empty text gives an empty list, which callers must test before using the
// first line.
std::vector<std::string> LinhasTexto(const std::string& texto)
{
    std::vector<std::string> linhas;
    std::size_t inicio = 0;
    while (inicio < texto.size()) {
        const auto fim = texto.find('\n', inicio);
        std::string linha = texto.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
        if (!linha.empty() && linha.back() == '\r')
            linha.pop_back();
        if (!linha.empty())
            linhas.push_back(linha);
        if (fim == std::string::npos)
            break;
        inicio = fim + 1;
    }
    return linhas;
}

// The columns both CT-e lists show.
const char* kColunasCTe =
    "SELECT CASE WHEN C.SITUACAO IN ('P', 'D') AND NVL(K.DOCUMENTO_MANUAL, 0) <> 1 THEN 1 ELSE 0 END SEL,\n"
    "       C.MODELO_DOCUMENTO_FISCAL MODELO, C.ESPECIE, C.SERIE, C.NUMERO_DOCUMENTO,\n"
    "       SUBSTR(TALVO_FIS.PKG_CTE.DESCRICAO_SITUACAO(C.SITUACAO), 1, 100) SITUACAO_NOTA, C.SITUACAO,\n"
    "       K.DESCRICAO CATEGORIA, D.RAZAO_SOCIAL NOME_DESTINATARIO, C.DATA_EMISSAO, C.VALOR_TOTAL_CARGA,\n"
    "       NVL(C.VALOR_PRESTACAO_SERVICO_TOTAL, 0) VALOR_PRESTACAO_SERVICO_TOTAL, C.CRIACAO_USER, C.FORMA_EMISSAO,\n"
    "       SUBSTR(TALVO_NFE.DESCRICAO_FORMA_EMISSAO(C.FORMA_EMISSAO), 1, 100) MODO, TALVO.SO_NUMERO(E.CPF_CNPJ) CNPJ,\n"
    "       E.NOME, C.CODIGO_EMPRESA, C.ID_CTE, C.ID_CTE ID_NOTA_FISCAL, NVL(K.DOCUMENTO_MANUAL, 0) DOCUMENTO_MANUAL,\n"
    "       C.CHAVE_ACESSO, C.TIPO_CTE, C.FECHADO,\n"
    "       DECODE(C.TIPO_CTE, 0, 'Normal', 1, 'Complemento de Valores', 2, 'Anulação de Valores', 3, 'Substitutivo')\n"
    "       DESCRICAO_TIPO_CTE,\n"
    "       C.NUMERO_PROTOCOLO || ' - ' || TO_CHAR(C.DATA_AUTORIZACAO, 'dd/mm/yyyy HH24:MI:SS') PROTOCOLO,\n"
    "       C.NUMERO_PROTOCOLO_CANCELAMENTO || ' - ' || TO_CHAR(C.DATA_CANCELAMENTO, 'dd/mm/yyyy HH24:MI:SS')\n"
    "       PROTOCOLO_CANCELAMENTO,\n"
    "       S.NUMERO_AVERBACAO, DECODE(S.SITUACAO_AVERBACAO, 'A', 'Aut', 'P', 'Proc', 'C', 'Canc') SITUACAO_AVERBACAO";

// The insurance join picks the lowest ID_CTE_SEGURO, so a CT-e with several matching policies
// still gives one grid row. The emitter is an inner join: a CT-e without a matching emitter entity
// does not appear, while a missing category, recipient or policy just leaves nulls.
const char* kJuncoesCTe =
    "  JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.EMITENTE_ID_ENTIDADE\n"
    "  LEFT JOIN TALVO_FIS.CATEGORIA_CTE K ON K.ID_CATEGORIA_CTE = C.ID_CATEGORIA_CTE\n"
    "  LEFT JOIN TALVO_VEN.ENTIDADE D ON D.ID_ENTIDADE = C.DESTINATARIO_ID_ENTIDADE\n"
    "  LEFT JOIN TALVO_FIS.CTE_SEGURO S ON S.ID_CTE_SEGURO = (SELECT MIN(X.ID_CTE_SEGURO) FROM TALVO_FIS.CTE_SEGURO X\n"
    "                                                         WHERE X.ID_CTE = C.ID_CTE AND X.RESPONSAVEL_SEGURO = 4)\n";

// The trip's CT-e: through its order rows, or named by an order row, of the trip's emitter.
std::string SqlViagem(const std::string& viagens)
{
    // The viagens argument is a condition on T pasted into the SQL as it stands, so it must be
    // fixed SQL text, with values passed as parameters. EXISTS keeps a CT-e from being repeated
    // when several order rows of one trip match it. The CNPJ comparison strips punctuation on both
    // sides.
    return std::string(kColunasCTe) + ", T.ID_CTE_VIAGEM\n"
           "  FROM TALVO_FIS.CTE_VIAGEM T\n"
           "  JOIN TALVO_VEN.ENTIDADE TE ON TE.ID_ENTIDADE = T.EMITENTE_ID_ENTIDADE\n"
           "  JOIN TALVO_FIS.CTE C ON EXISTS (SELECT 1 FROM TALVO_FIS.CTE_VIAGEM_PEDIDO VP\n"
           "                                   WHERE VP.ID_CTE_VIAGEM = T.ID_CTE_VIAGEM\n"
           "                                     AND (VP.ID_CTE_VIAGEM_PEDIDO = C.ID_CTE_VIAGEM_PEDIDO OR VP.ID_CTE = C.ID_CTE))\n" +
           kJuncoesCTe +
           " WHERE " + viagens + "\n"
           "   AND C.FECHADO = 1\n"
           "   AND TALVO.SO_NUMERO(TE.CPF_CNPJ) = TALVO.SO_NUMERO(E.CPF_CNPJ)\n"
           " ORDER BY C.ESPECIE, C.SERIE, C.NUMERO_DOCUMENTO";
}

// Field name, title and width of the columns shared by both grids. The field names must match
// columns or aliases of kColunasCTe, since both lists are built on it.
const std::vector<Column> kColunasGradeCTe = {
    {"SEL", "Sel", 30},           {"ESPECIE", "Espécie", 50},          {"SERIE", "Série", 40},
    {"NUMERO_DOCUMENTO", "Número", 70}, {"SITUACAO_NOTA", "Situação", 110}, {"MODO", "Modo", 70},
    {"NOME_DESTINATARIO", "Destinatário", 200}, {"DATA_EMISSAO", "Emissão", 80},
    {"VALOR_PRESTACAO_SERVICO_TOTAL", "Total", 90}, {"CHAVE_ACESSO", "Chave de Acesso", 300},
};

}

void TF_eDoc::CriaControlesCTe()
{
    // The grid is named after its page: substr(8) drops the eight letters of "TabSheet", so
    // TabSheetCTe gives "GridCTe".
    const std::pair<DBGrid**, std::pair<TabSheet*, platform::db::DataSource*>> grades[] = {
        {&GridCTe, {TabSheetCTe, &DS_Cte}}, {&GridViagem, {TabSheetViagem, &DS_Viagem}}};
    for (const auto& [grade, dados] : grades) {
        *grade = new DBGrid(this, "Grid" + dados.first->Name().substr(8), dados.first);
        (*grade)->Left = 2;
        (*grade)->Top = 2;
        (*grade)->Width = 868;
        (*grade)->Height = 180;
        (*grade)->SetDataSource(dados.second);
        (*grade)->Columns = kColunasGradeCTe;
    }
    // SEL is computed in the SELECT and has no table column behind it. Cached updates let a tick
    // be posted and kept in the dataset, which is also why closing the list loses it. On opening,
    // a CT-e in state P or D whose category is not manual comes already ticked.
    for (auto [lista, upd] : {std::pair{&Q_Cte, &UpdCTe}, std::pair{&Q_Viagem, &Upd_Viagem}}) {
        lista->SetCachedUpdates(true);
        lista->UpdateObject = upd;
    }
    Q_Cte.AfterOpen = [this](platform::db::Dataset& d) { Q_CteAfterOpen(d); };
    for (Query* q : {&Q_Viagem, &Q_ViagemCteNfe})
        q->AfterOpen = [this](platform::db::Dataset& d) { Q_ViagemAfterOpen(d); };
    // A tick posted in either grid sets the buttons from the selection.
    Q_Viagem.AfterPost = [this](platform::db::Dataset&) { cxGridDBTViagemSelPropertiesEditValueChanged(GridViagem); };
    Q_Cte.AfterPost = [this](platform::db::Dataset&) { cxGridDBTCTeAvulsoSelPropertiesEditValueChanged(GridCTe); };
    LblDanfeDacte = new Label(this, "LblDanfeDacte", Panel1);
    LblDanfeDacte->Left = 800;
    LblDanfeDacte->Top = 50;
    LblDanfeDacte->Caption = "DANFE";
    btnDesfazerFaturamentoCTe = new Button(this, "btnDesfazerFaturamentoCTe", TabSheetViagem);
    btnDesfazerFaturamentoCTe->Caption = "Desfazer Manifestação";
    btnDesfazerFaturamentoCTe->Left = 2;
    btnDesfazerFaturamentoCTe->Top = 186;
    btnDesfazerFaturamentoCTe->Width = 150;
    btnDesfazerFaturamentoCTe->Height = 25;
    btnDesfazerFaturamentoCTe->OnClick = [this](Component* s) { btnDesfazerFaturamentoCTeClick(s); };
    btnObservacoesViagem = new Button(this, "btnObservacoesViagem", TabSheetViagem);
    btnObservacoesViagem->Caption = "Observações";
    btnObservacoesViagem->Left = 156;
    btnObservacoesViagem->Top = 186;
    btnObservacoesViagem->Width = 100;
    btnObservacoesViagem->Height = 25;
    btnObservacoesViagem->OnClick = [this](Component* s) { btnObservacoesViagemClick(s); };
    PageControl1->OnChange = [this](Component* s) { PageControl1Change(s); };
    Q_Romaneio.AfterScroll = [this](platform::db::Dataset& d) { Q_RomaneioAfterScroll(d); };
    // The trip page starts hidden; habilitaEdoc_Nfe_Cte shows it once the current manifest turns
    // out to have CT-e on its trips.
    TabSheetViagem->TabVisible = false;
    OnClose = [this](Component* s, CloseAction& a) { FormClose(s, a); };
    CriaControlesDocumentosCTe();
}

// The flag is set while code, not the user, works on the ticks. Without it, each Post made by
// remarcarSelecaoCTe would rebuild key 1 and reopen Q_CTeSelecionado, the very query that method
// is walking through.
void TF_eDoc::cxGridDBTViagemSelPropertiesEditValueChanged(Component*)
{
    if (!marcandoCTe_)
        habilitarBotoesSelecaoCTe(&TF_eDoc::selecionarCTeViagem);
}

// The same guard for the loose CT-e list, which fills the selection from its own grid.
void TF_eDoc::cxGridDBTCTeAvulsoSelPropertiesEditValueChanged(Component*)
{
    if (!marcandoCTe_)
        habilitarBotoesSelecaoCTe(&TF_eDoc::selecionarCTeAvulso);
}

namespace {

// FindField gives null for a field the query does not return, so a name absent from the list is
// skipped instead of raising an error. The format shows 1234.5 with a thousands separator and two
// decimals.
void FormataValoresListaCTe(platform::db::Dataset& DataSet, std::initializer_list<const char*> Campos)
{
    for (const char* campo : Campos)
        if (auto* f = DataSet.FindField(campo))
            f->DisplayFormat = "#,0.00";
}

}

void TF_eDoc::Q_CteAfterOpen(platform::db::Dataset& DataSet)
{
    FormataValoresListaCTe(DataSet, {"VALOR_PREST_SERVICO_TOTAL", "VALOR_PRESTACAO_SERVICO_TOTAL", "VALOR_TOTAL_CARGA"});
}

void TF_eDoc::Q_ViagemAfterOpen(platform::db::Dataset& DataSet)
{
    FormataValoresListaCTe(DataSet, {"VALOR_TOTAL_CARGA", "VALOR_PRESTACAO_SERVICO_TOTAL"});
}

// AfterScroll can fire repeatedly on the same manifest, for instance on a refresh. The last number
// handled is remembered, so the trip and MDF-e lookups run again only when the manifest changes. A
// missing field counts as manifest 0.
void TF_eDoc::Q_RomaneioAfterScroll(platform::db::Dataset& DataSet)
{
    const auto* campo = DataSet.FindField("SEQUENCIAL_ROMANEIO");
    const int romaneio = campo ? campo->AsInteger() : 0;
    if (romaneio == v_sequencial_romaneio_selecionado)
        return;
    v_sequencial_romaneio_selecionado = romaneio;
    verificarViagemRomaneio(romaneio);
    verificarMDFeViagem(romaneio, 0);
}

void TF_eDoc::PageControl1Change(Component*)
{
    atualizarAbaAtiva();
}

void TF_eDoc::FormClose(Component*, CloseAction&)
{
    RichProgresso->Clear();
}

// Builds the SQL of the CT-e queries by appending lines, so running it twice on the same queries
// would double their text. The CLAUSULA_IN keys are a contract with the code that fills them: 15
// holds loose CT-e, 14 trips and 1 the ticked CT-e.
void TF_eDoc::MontaConsultasCTe()
{
    Q_Cte.SQL().Add(std::string(kColunasCTe) + "\n  FROM TALVO.CLAUSULA_IN CI\n"
                    "  JOIN TALVO_FIS.CTE C ON C.ID_CTE = CI.NUMERO\n" + kJuncoesCTe +
                    " WHERE CI.CHAVE = 15\n   AND C.FECHADO = 1\n ORDER BY C.NUMERO_DOCUMENTO");
    Q_Viagem.SQL().Add(SqlViagem("T.ID_CTE_VIAGEM IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 14)"));
    // The same trip list, but with the trips found through the orders of the manifest's outgoing
    // notes. It takes a parameter instead of key 14; habilitaEdoc_Nfe_Cte copies this text into
    // Q_Viagem.
    Q_ViagemCteNfe.SQL().Add(SqlViagem("T.ID_CTE_VIAGEM IN (SELECT VP.ID_CTE_VIAGEM FROM TALVO_FIS.CTE_VIAGEM_PEDIDO VP\n"
                                       "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = VP.SEQUENCIAL_PEDIDO\n"
                                       " WHERE NS.SEQUENCIAL_ROMANEIO = :sequencial_romaneio)"));
    const auto lista = [](Query& q, std::initializer_list<const char*> linhas) {
        for (const char* l : linhas)
            q.SQL().Add(l);
    };
    // The ticked CT-e with the data that the operations need. ID_CTE is returned a second time as
    // ID_NOTA_FISCAL, so code that reads that field name can take this selection too. IMPRESSA is
    // 1 as soon as one freight letter of the CT-e has an emission row, otherwise 0.
    lista(Q_CTeSelecionado, {
        "SELECT C.ID_CTE, C.ID_CTE ID_NOTA_FISCAL, C.CODIGO_EMPRESA, C.ESPECIE, C.SERIE, C.NUMERO_DOCUMENTO,",
        "       C.CHAVE_ACESSO, C.FORMA_EMISSAO, C.SITUACAO, C.FECHADO, C.TOMADOR_PAPEL, C.ID_CTE_VIAGEM_PEDIDO,",
        "       NVL(K.DOCUMENTO_MANUAL, 0) DOCUMENTO_MANUAL,",
        "       NVL(K.DOCUMENTO_EMITIDO_FORA_SISTEMA, 0) DOCUMENTO_EMITIDO_FORA_SISTEMA,",
        "       C.REMETENTE_ID_ENTIDADE, R.RAZAO_SOCIAL REMETENTE_RAZAO_SOCIAL,",
        "       C.EXPEDIDOR_ID_ENTIDADE, X.RAZAO_SOCIAL EXPEDIDOR_RAZAO_SOCIAL,",
        "       C.RECEBEDOR_ID_ENTIDADE, B.RAZAO_SOCIAL RECEBEDOR_RAZAO_SOCIAL,",
        "       C.DESTINATARIO_ID_ENTIDADE, D.RAZAO_SOCIAL DESTINATARIO_RAZAO_SOCIAL,",
        "       C.TOMADOR_ID_ENTIDADE, T.RAZAO_SOCIAL TOMADOR_RAZAO_SOCIAL, C.EMITENTE_ID_ENTIDADE,",
        "       CASE WHEN EXISTS (SELECT 1 FROM TALVO_FIS.CTE_CARTA_FRETE CF",
        "                           JOIN TALVO_FIS.CTE_CARTA_FRETE_EMISSAO CE",
        "                             ON CE.ID_CTE_CARTA_FRETE = CF.SEQUENCIAL_CARTA_FRETE",
        "                          WHERE CF.ID_CTE = C.ID_CTE) THEN 1 ELSE 0 END IMPRESSA",
        "  FROM TALVO.CLAUSULA_IN CI",
        "  JOIN TALVO_FIS.CTE C ON C.ID_CTE = CI.NUMERO",
        "  LEFT JOIN TALVO_FIS.CATEGORIA_CTE K ON K.ID_CATEGORIA_CTE = C.ID_CATEGORIA_CTE",
        "  LEFT JOIN TALVO_VEN.ENTIDADE R ON R.ID_ENTIDADE = C.REMETENTE_ID_ENTIDADE",
        "  LEFT JOIN TALVO_VEN.ENTIDADE X ON X.ID_ENTIDADE = C.EXPEDIDOR_ID_ENTIDADE",
        "  LEFT JOIN TALVO_VEN.ENTIDADE B ON B.ID_ENTIDADE = C.RECEBEDOR_ID_ENTIDADE",
        "  LEFT JOIN TALVO_VEN.ENTIDADE D ON D.ID_ENTIDADE = C.DESTINATARIO_ID_ENTIDADE",
        "  LEFT JOIN TALVO_VEN.ENTIDADE T ON T.ID_ENTIDADE = C.TOMADOR_ID_ENTIDADE",
        " WHERE CI.CHAVE = 1",
        " ORDER BY C.ESPECIE, C.SERIE, C.NUMERO_DOCUMENTO"});
    // The company and its state are left joins, so the CT-e is still found without them, with a
    // null FUSO. DATA_CANCELAMENTO_CTE falls back to the database's current time when no
    // cancellation date is stored.
    lista(Q_CancelamentoCTe, {
        "SELECT C.ID_CTE, C.JUSTIFICATIVA_CANCELAMENTO, C.DATA_CANCELAMENTO, C.SITUACAO, C.CHAVE_ACESSO,",
        "       TALVO.SO_NUMERO(E.CPF_CNPJ) CNPJ, NVL(C.DATA_CANCELAMENTO, SYSDATE) DATA_CANCELAMENTO_CTE,",
        "       U.FUSO_HORARIO FUSO",
        "  FROM TALVO_FIS.CTE C",
        "  JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.EMITENTE_ID_ENTIDADE",
        "  LEFT JOIN TALVO_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = C.CODIGO_EMPRESA",
        "  LEFT JOIN TALVO_MAT.ESTADO U ON U.UF = EM.UF",
        " WHERE C.ID_CTE = :id_cte"});
    // DISTINCT matters because two notes of the same order would otherwise return the same trip
    // twice.
    lista(Q_VerificaFat_NFe_CTe, {
        "SELECT DISTINCT VP.ID_CTE_VIAGEM",
        "  FROM TALVO_FIS.CTE_VIAGEM_PEDIDO VP",
        "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = VP.SEQUENCIAL_PEDIDO",
        "  JOIN TALVO_FIS.CTE C ON C.ID_CTE_VIAGEM_PEDIDO = VP.ID_CTE_VIAGEM_PEDIDO",
        " WHERE NS.SEQUENCIAL_ROMANEIO = :sequencial_romaneio"});
    MontaConsultasTagsCTe();
}

// The page must be both active and visible, so a hidden page that is still the active one does not
// count. The send and resolve facades use this test to choose the CT-e path.
bool TF_eDoc::abaCTeAtiva()
{
    TabSheet* ativa = PageControl1->ActivePage();
    return (ativa == TabSheetCTe && TabSheetCTe->TabVisible) || (ativa == TabSheetViagem && TabSheetViagem->TabVisible);
}

// Chooses by the visibility of the loose CT-e page, not by the active page. selecionarCTe applies
// the same test, so the grid that is read for ticks is the one that gets them back; change both
// together.
Query& TF_eDoc::gradeCTe()
{
    return TabSheetCTe->TabVisible ? Q_Cte : Q_Viagem;
}

void TF_eDoc::AbreListaCTe(Query& Lista)
{
    // Closing first forces the query to run again, which makes it see the CLAUSULA_IN rows the
    // caller has just inserted.
    Lista.Close();
    Lista.Open();
}

// The page with its list of CT-e (its key filled by the caller), the manager set up for the
// first one's emitter; without CT-e only the warning.
void TF_eDoc::AbreConsoleCTe(TabSheet* Pagina, Query& Lista, const char* Vazia)
{
    MostraPagina(Pagina);
    for (Button* b : {btnExportaRomaneioExcel, btnCertificados, btnTermoCompromisso, btnComprovante})
        b->Visible = false;
    Panel4->Visible = true;
    btnDocumentos->Visible = true;
    LblDanfeDacte->Caption = "DACTE";
    AbreListaCTe(Lista);
    if (Lista.IsEmpty()) {
        MessageDlg(Vazia, MsgDlgType::Warning, mbOK);
        return;
    }
    setarParametrosEDoc(Lista.FieldByName("CNPJ").AsString());
    VerificaVencimentoCertificado("cte");
    carregarMotivosContingencia(Q_Parametros.FieldByName("EDOC_MOTIVOS_CONTINGENCIA").AsString());
    montarModosCTe();
    // The two arguments are alternatives: here the manifest is 0 and the trip is known, while
    // Q_RomaneioAfterScroll passes a manifest and trip 0.
    if (Pagina == TabSheetViagem)
        verificarMDFeViagem(0, Lista.FieldByName("ID_CTE_VIAGEM").AsInteger());
    // Modal, so this returns when the user closes the console. An empty list has already returned
    // above without showing it.
    ShowModal();
}

void TF_eDoc::gerenciarCTe()
{
    AbreConsoleCTe(TabSheetCTe, Q_Cte, "Nenhum documento eletrônico (Próprio) a ser gerenciado");
}

void TF_eDoc::gerenciarViagem()
{
    AbreConsoleCTe(TabSheetViagem, Q_Viagem, "Nenhum documento eletrônico a ser gerenciado");
}

// Adds the ticked rows to key 1 but does not clear it, which is the caller's part. With rows 10,
// 11 and 12 where 10 and 12 are ticked, key 1 receives 10 and 12. A closed list adds nothing.
void TF_eDoc::InsereMarcados(Query& Lista, const char* Campo)
{
    if (!Lista.Active())
        return;
    // The loop moves the grid's cursor, so the current row is saved and restored, and the controls
    // are disabled to keep the screen from following each step.
    const auto marca = Lista.GetBookmark();
    Lista.DisableControls();
    for (Lista.First(); !Lista.Eof(); Lista.Next())
        if (Lista.FieldByName("SEL").AsString() == "1")
            U_TALVO::InsereClausulaIn(1, Variant(Lista.FieldByName(Campo).AsFloat()));
    Lista.GotoBookmark(marca);
    Lista.EnableControls();
}

void TF_eDoc::selecionarCTeAvulso()
{
    InsereMarcados(Q_Cte, "ID_CTE");
}

void TF_eDoc::selecionarCTeViagem()
{
    InsereMarcados(Q_Viagem, "ID_CTE");
}

Query& TF_eDoc::selecionarCTe()
{
    return selecionarCTeDaGrade(TabSheetCTe->TabVisible ? &TF_eDoc::selecionarCTeAvulso : &TF_eDoc::selecionarCTeViagem);
}

// Clears key 1, lets the given method fill it, then reopens Q_CTeSelecionado. The order matters,
// because the query reads the key on opening. The result is a reference to one shared query: a
// later call changes the contents of any reference obtained earlier and puts its cursor back at
// the start.
Query& TF_eDoc::selecionarCTeDaGrade(void (TF_eDoc::*Selecionar)())
{
    U_TALVO::LimpaClausulaIn(1);
    (this->*Selecionar)();
    Q_CTeSelecionado.Close();
    Q_CTeSelecionado.Open();
    return Q_CTeSelecionado;
}

// Checks the selection left in key 1 and in Q_CTeSelecionado, so selecionarCTe must run first. It
// does not stop at the first problem: one call may show several warnings before returning false.
// "E" demands closed CT-e in state D; any other operation demands closed CT-e in state P.
bool TF_eDoc::validaSelecaoCTe(const std::string& operacao)
{
    bool resultado = true;
    const bool envio = operacao == "E";
    if (Q_CTeSelecionado.IsEmpty()) {
        MessageDlg("Atenção! Selecione um CTe para prosseguir! ", MsgDlgType::Warning, mbOK);
        resultado = false;
    }
    // Counts the unfit documents, with NVL making a null state or a null FECHADO count as unfit.
    // If two CT-e are ready to be sent and a third is still open, the count is 1 and the whole
    // selection is refused.
    const Variant inaptas = U_TALVO::PrimeiroValor(
        {"SELECT COUNT(*) FROM TALVO.CLAUSULA_IN CI JOIN TALVO_FIS.CTE C ON C.ID_CTE = CI.NUMERO",
         " WHERE CI.CHAVE = 1 AND (NVL(C.SITUACAO, ' ') <> :SITUACAO OR NVL(C.FECHADO, 0) = 0)"},
        {{"SITUACAO", Variant(envio ? "D" : "P")}});
    if (inaptas.AsInteger() > 0) {
        MessageDlg(envio ? "Atenção! Somente é permitido enviar CTe fechado e em Digitação!\rUtilize o botão resolver "
                           "caso tenha CTe em Processamento."
                         : "Atenção! Somente é permitido resolver CTe em Processamento!\rUtilize o botão enviar caso "
                           "tenha CTe em Digitação.",
                   MsgDlgType::Warning, mbOK);
        resultado = false;
    }
    // Applies to a send from a manifest's trip, where v_sequencial_romaneio_viagem is not 0. The
    // first note in number order is looked up through the CT-e's order row, and a state other than
    // "A" blocks the send. FormatFloat with "0" writes the id as plain digits, fit to be joined to
    // the SQL.
    if (v_sequencial_romaneio_viagem != 0 && envio && !Q_CTeSelecionado.IsEmpty()) {
        Q_CTeSelecionado.First();
        const auto nota = U_TALVO::AbreConsulta(
            "SELECT NF.SITUACAO, NS.NOTA_SAIDA FROM TALVO_FIS.CTE C "
            "JOIN TALVO_FIS.CTE_VIAGEM_PEDIDO VP ON VP.ID_CTE_VIAGEM_PEDIDO = C.ID_CTE_VIAGEM_PEDIDO "
            "JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = VP.SEQUENCIAL_PEDIDO "
            "JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL WHERE C.ID_CTE = " +
            platform::text::FormatFloat("0", Q_CTeSelecionado.FieldByName("ID_CTE").AsFloat()) +
            " ORDER BY NS.NOTA_SAIDA");
        if (!nota->IsEmpty() && nota->Fields()[0].AsString() != "A") {
            MessageDlg("Atenção! O(s) CTe(s) possuem NFe(s) que ainda não foram Autorizadas!\rVerifique: \rCTe " +
                           Q_CTeSelecionado.FieldByName("NUMERO_DOCUMENTO").AsString() + " - NFe " +
                           nota->Fields()[1].AsString(),
                       MsgDlgType::Warning, mbOK);
            resultado = false;
        }
    }
    // Form 5 is contingency: gravarFormaEmissaoCTe stores this reason as the justification, so
    // blanks alone are refused here.
    if (envio && lerFormaEmissaoCTe().codigo == 5 && platform::text::Trim(lerMotivoContingencia()).empty()) {
        MessageDlg("Atenção! Informe o motivo da Contingência para prosseguir! ", MsgDlgType::Warning, mbOK);
        resultado = false;
    }
    return resultado;
}

// The page's send: the ticked MDF-e or CT-e, the NFS-e, else the NF-e of the selection.
void TF_eDoc::enviarFacade()
{
    if (abaMDFeAtiva())
        return enviarMDFe(selecionarMDFe());
    if (abaCTeAtiva())
        return enviarCTe(selecionarCTe());
    if (abaNFSeAtiva())
        return enviarNFSe(selecionarNFSe());
    enviarNFe(selecionarNFe());
}

// Tests the pages in the same order as enviarFacade and falls back to NF-e. The selection is an
// argument, so the ticks are read before the resolve starts.
void TF_eDoc::resolverFacade()
{
    if (abaMDFeAtiva())
        return resolverMDFe(selecionarMDFe());
    if (abaCTeAtiva())
        return resolverCTe(selecionarCTe());
    if (abaNFSeAtiva())
        return resolverNFSe(selecionarNFSe());
    resolverNFeFacade(selecionarNFe());
}

// Sends the selection and then refreshes the screen. Errors from the transmission end up in the
// log in red, with the ticks restored, so the caller does not see them. EAbort alone is passed on,
// because it stands for a silent stop and not for an error to report.
void TF_eDoc::enviarCTe(Query& Selecao)
{
    if (!validaSelecaoCTe("E"))
        return;
    try {
        if (!Selecao.IsEmpty())
            consultarStatusCTe();
        RichProgresso->Clear();
        transmitirLoteCTe(Selecao);
        exibirLog("", clBlack);
        // The selection is read again from the ticks still in the grid, because the states in the
        // database may have changed during the send.
        posEnvioCTe(selecionarCTe(), true);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        remarcarSelecaoCTe(Selecao);
        exibirLog(e.what(), clRed);
    }
}

// After a send or a resolve: the status, the cargo-insurance endorsements and the ticks again.
void TF_eDoc::posEnvioCTe(Query& Selecao, bool ConsultarStatus)
{
    averbarSeguroCTe(Selecao, ConsultarStatus);
    // The argument is evaluated first: selecionarCTe saves the current ticks in key 1 before
    // remarcarSelecaoCTe reopens the grid and loses them.
    remarcarSelecaoCTe(selecionarCTe());
}

// Reason, emission form, processing, text: the steps before a CT-e is appended to what is posted.
void TF_eDoc::prepararEnvioCTe(TCTe& CTe, std::vector<std::string>& Texto)
{
    // The emission form and the processing state are recorded before anything is posted. If the
    // answer never comes, the CT-e is already in state P, the one validaSelecaoCTe accepts for a
    // resolve.
    gravarFormaEmissaoCTe(CTe);
    setarSituacaoCTeProcessamento(CTe.id_cte);
    gerarTX2CTe(CTe);
    Texto.insert(Texto.end(), CTe.CTe.begin(), CTe.CTe.end());
}

// Turns one answer line into a TRetornoManager. The id comes from the caller because the queried
// fields do not include it, and the emission form is the one currently chosen on screen. An empty
// state gets no description.
TRetornoManager TF_eDoc::lerRetornoCTe(const std::string& Linha, double id_cte)
{
    TRetornoManager retorno;
    U_eDoc::lerRetornoDocumento(Linha, delimitador, false, retorno, true);
    retorno.id_documento = id_cte;
    retorno.descricaoFormaEmissao = lerFormaEmissaoCTe().descricao;
    if (!retorno.situacao.empty())
        retorno.descricaoSituacao = descricaoSituacao(retorno.situacao);
    return retorno;
}

// Sends the selection as one batch, then queries that batch and applies the answer line by line.
// Automatic numbering in the manager stops it before any CT-e is touched. Version "4.00" leaves
// for enviarDocumentoCTe, which posts the documents one at a time. The value returned is that of
// the last line processed, or an empty one if none matched.
TRetornoManager TF_eDoc::transmitirLoteCTe(Query& Selecao)
{
    if (numeracaoAutomaticaManager("CTE") == "1")
        throw std::runtime_error("Atenção! Operação não permitida!\r    O ducumento CT-e está com numeração\r"
                                 "      automática ativa no ManagerEdoc.");
    if (platform::text::Trim(Q_Parametros.FieldByName("VERSAO_CTE_MODAL").AsString()) == "4.00")
        return enviarDocumentoCTe(Selecao);
    TRetornoManager retorno;
    exibirLog("Montando lote de envio CTe...", clBlack);
    std::vector<std::string> lote;
    // The number given by the batch header is kept, because the query after the post finds the
    // documents by it.
    const double numeroLote = gerarCabecalhoLoteCTe(lote);
    lote.push_back("Formato=tx2");
    bool algum = false;
    for (Selecao.First(); !Selecao.Eof(); Selecao.Next()) {
        const std::string numero = Selecao.FieldByName("NUMERO_DOCUMENTO").AsString();
        TCTe cte;
        cte.id_cte = Selecao.FieldByName("ID_CTE").AsInteger();
        // A CT-e refused by the tag check is skipped before prepararEnvioCTe, so it keeps its
        // state and stays out of the batch while the others go on.
        if (!validarTagsCTe(numero, cte.id_cte))
            continue;
        cte.chave_acesso = Selecao.FieldByName("CHAVE_ACESSO").AsString();
        prepararEnvioCTe(cte, lote);
        algum = true;
        exibirLog("CTe " + numero + " adicionado ao lote.", clBlack);
    }
    if (algum)
        exibirLog("Enviando Lote...aguardando retorno da SEFAZ", clBlack);
    validaException(ManagerPost("/ManagerAPIWeb/cte/envia", {U_eDoc::CampoPost("arquivo", U_eDoc::TextoLista(lote))}));
    const std::string resposta = ManagerGet(kConsultaLoteCTe + platform::text::FormatFloat("0", numeroLote));
    // Reopened to read what prepararEnvioCTe has just written to the database; key 1 is unchanged,
    // so the documents are the same.
    Selecao.Close();
    Selecao.Open();
    for (const auto& linha : LinhasTexto(resposta)) {
        try {
            // The key is the text between the first and the second delimiter. If the delimiter
            // were "|", the line "35|ABC|100" would give inicio 2, fim 6 and the key "ABC". A line
            // with fewer than two delimiters carries no key and is skipped.
            const auto inicio = linha.find(delimitador);
            const auto fim = inicio == std::string::npos ? inicio : linha.find(delimitador, inicio + delimitador.size());
            if (fim == std::string::npos)
                continue;
            const std::string chave = linha.substr(inicio + delimitador.size(), fim - inicio - delimitador.size());
            // Locate also moves the selection to the CT-e of this line, and the id used below
            // comes from that row. Lines of documents that are not selected are ignored.
            if (!Selecao.Locate("CHAVE_ACESSO", Variant(chave)))
                continue;
            retorno = lerRetornoCTe(linha, Selecao.FieldByName("ID_CTE").AsFloat());
            const std::string modo = lerFormaEmissaoCTe().descricao;
            U_eDoc::aplicarContingencia(modo, U_eDoc::contingenciaReconhecida(modo, linha), retorno);
            // The 0 says that this is not a resolve, so an answer in state D leaves the CT-e's
            // state as it is.
            aplicarRetornoCTe(retorno, 0);
            registrarRetornoCTe(retorno);
        } catch (const std::exception& e) {
            // A failure concerns one line, so it is logged and the loop goes on. The emission form
            // is recorded again first, and a second failure there is swallowed so that the
            // original error is the one shown.
            try {
                TCTe cte;
                cte.id_cte = Selecao.FieldByName("ID_CTE").AsInteger();
                gravarFormaEmissaoCTe(cte);
            } catch (const std::exception&) {
            }
            exibirLog(e.what(), clRed);
        }
    }
    return retorno;
}

// The "4.00" road: one post per CT-e, in the grid's order; for a CT-e the tag check refuses the
// post carries the format line alone.
TRetornoManager TF_eDoc::enviarDocumentoCTe(Query& Selecao)
{
    TRetornoManager retorno;
    Query& grade = PageControl1->ActivePage() == TabSheetViagem ? Q_Viagem : Q_Cte;
    // The numbers are copied from the grid beforehand, since the selection has its own sort order
    // and the sending must follow the grid's. Rows that are not ticked drop out at the Locate
    // below.
    std::vector<std::string> ordem;
    for (grade.First(); !grade.Eof(); grade.Next())
        ordem.push_back(grade.FieldByName("NUMERO_DOCUMENTO").AsString());
    for (const auto& numero : ordem) {
        if (!Selecao.Locate("NUMERO_DOCUMENTO", Variant(numero)))
            continue;
        TCTe cte;
        cte.id_cte = Selecao.FieldByName("ID_CTE").AsInteger();
        cte.chave_acesso = Selecao.FieldByName("CHAVE_ACESSO").AsString();
        std::vector<std::string> texto = {"Formato=tx2"};
        if (validarTagsCTe(numero, cte.id_cte)) {
            prepararEnvioCTe(cte, texto);
            exibirLog("CTe " + numero + " enviado a SEFAZ.", clBlack);
            exibirLog("CTe " + numero + " aguardando retorno da SEFAZ", clBlack);
        }
        // This post is outside the try block: an exception here ends the whole run and is reported
        // by enviarCTe, whereas a failure in the query below affects just the current CT-e.
        validaException(
            ManagerPost("/ManagerAPIWeb/cte/envia", {U_eDoc::CampoPost("arquivo", U_eDoc::TextoLista(texto))}));
        try {
            retorno = consultarCTe(cte.chave_acesso, cte.id_cte);
            // Only an authorised answer is applied and logged here. After any other answer, a CT-e
            // that was prepared above stays in processing, where the resolve can take it up.
            if (retorno.situacao == "A") {
                aplicarRetornoCTe(retorno, 0);
                registrarRetornoCTe(retorno);
                exibirLog("", clBlack);
            }
        } catch (const std::exception& e) {
            try {
                gravarFormaEmissaoCTe(cte);
            } catch (const std::exception&) {
            }
            exibirLog(e.what(), clRed);
        }
    }
    return retorno;
}

// Stores the emission form chosen on screen, together with the contingency data, and sets its
// description in the CT-e given. The block commits by itself, so the change stays even if the send
// fails later.
void TF_eDoc::gravarFormaEmissaoCTe(TCTe& CTe)
{
    const TFormaEmissao forma = lerFormaEmissaoCTe();
    CTe.descricaoFormaEmissao = forma.descricao;
    try {
        platform::db::WithQuery("Data_Base", [&](Query& q) {
            // The CASE expressions have no ELSE, so a form other than 5 writes null to both
            // contingency columns. Form 5 stores the current time and the reason; sending the same
            // CT-e later with form 1 clears both.
            for (const char* l : {"BEGIN",
                                  "  UPDATE TALVO_FIS.CTE",
                                  "     SET CONTINGENCIA_DATA = CASE WHEN :FORMA = 5 THEN SYSDATE END,",
                                  "         CONTINGENCIA_JUSTIFICATIVA = CASE WHEN :FORMA = 5 THEN :MOTIVO END,",
                                  "         FORMA_EMISSAO = :FORMA",
                                  "   WHERE ID_CTE = :ID_CTE;",
                                  "  COMMIT;",
                                  "END;"})
                q.SQL().Add(l);
            q.ParamByName("FORMA").SetValue(Variant(forma.codigo));
            q.ParamByName("MOTIVO").SetValue(Variant(lerMotivoContingencia()));
            q.ParamByName("ID_CTE").SetValue(Variant(CTe.id_cte));
            q.ExecSQL();
        });
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Problemas ao setar a forma de Emissão do CTe! ") + e.what());
    }
}

// Asks the manager about one CT-e by its access key. The query is limited to one record, so the
// first line is the answer. Without a line, the result holds just the id and the key, and
// resolverDocumentoCTe treats its empty state as still to be resolved.
TRetornoManager TF_eDoc::consultarCTe(const std::string& chave, double id_cte)
{
    const std::string resposta = ManagerGet(kConsultaChaveCTe + U_CodificaTextoURL::CodificaTextoURL(chave));
    validaException(resposta);
    const auto linhas = LinhasTexto(resposta);
    if (linhas.empty()) {
        TRetornoManager vazio;
        vazio.id_documento = id_cte;
        vazio.chaveAcesso = chave;
        return vazio;
    }
    return lerRetornoCTe(linhas.front(), id_cte);
}

// Writes the answer to the database. The XML is handled first, whatever the state. A, G, C and P
// then set the matching state, while manager states such as "REJEITADA" change nothing. D counts
// only when resolvendo is 1, so a send cannot put a CT-e back to digitation through here.
void TF_eDoc::aplicarRetornoCTe(const TRetornoManager& Retorno, int resolvendo)
{
    gravarXMLCTe(Retorno);
    const std::string& s = Retorno.situacao;
    if (s == "A")
        setarSituacaoCTeAutorizado(Retorno);
    else if (s == "G")
        setarSituacaoCTeDenegado(Retorno.id_documento);
    else if (s == "C")
        setarSituacaoCTeCancelado(Retorno.chaveAcesso, "R", Retorno.id_documento);
    else if (s == "P")
        setarSituacaoCTeProcessamento(Retorno.id_documento);
    else if (s == "D" && resolvendo == 1) {
        // The manager's copy is discarded before the state changes. If the discard throws, the
        // CT-e is not reopened for editing while the manager still holds the old one.
        descartarCTe(Retorno.chaveAcesso);
        setarSituacaoCTeDigitacao(Retorno.id_documento);
    }
}

// Logs the answer with a colour for its state. Cancelled CT-e, and those in processing under
// "FS-DA", appear in green without the return code, as this is their expected outcome. Otherwise A
// is green, P, D and G are red, and any other state is black.
void TF_eDoc::registrarRetornoCTe(const TRetornoManager& Retorno)
{
    const std::string& s = Retorno.situacao;
    const std::string inicio = "CTe: " + Retorno.numero_documento + " : Resultado: ";
    if (s == "C" || (s == "P" && Retorno.descricaoFormaEmissao == "FS-DA")) {
        exibirLog(inicio + Retorno.descricaoRetorno, clGreen);
        return;
    }
    const TColor cor = s == "P" || s == "D" || s == "G" ? clRed : s == "A" ? clGreen : clBlack;
    exibirLog(inicio + U_TALVO::TiraEspacos(Retorno.codigoRetorno) + "  " + Retorno.descricaoRetorno, cor);
}

void TF_eDoc::descartarCTe(const std::string& chave)
{
    try {
        validaException(ManagerPost("/ManagerAPIWeb/cte/descarta", {U_eDoc::CampoPost("chaveNota", chave)}));
    } catch (const std::exception& e) {
        // The text is cut before the last letter to match both "encontrado" and "encontrada". A
        // CT-e the manager does not have counts as discarded; other failures are thrown with a
        // prefix.
        if (!Contem(e.what(), "não foi encontrad"))
            throw std::runtime_error(std::string("Problemas ao descartar CTe do Manager e-Doc!") + e.what());
    }
}

// Resolves the selected CT-e one by one, in emission form 1 alone. resolverDocumentoCTe logs its
// own errors, so one failing document does not stop the next; an EAbort does end the loop.
void TF_eDoc::resolverCTe(Query& Selecao)
{
    RichProgresso->Clear();
    if (lerFormaEmissaoCTe().codigo != 1) {
        MessageDlg("Atenção! Somente é possível utilizar o Resolve no modo Normal!", MsgDlgType::Warning, mbOK);
        return;
    }
    if (!validaSelecaoCTe("R"))
        return;
    try {
        if (!Selecao.IsEmpty())
            consultarStatusCTe();
        for (Selecao.First(); !Selecao.Eof(); Selecao.Next()) {
            resolverDocumentoCTe(Selecao.FieldByName("ID_CTE").AsFloat(), Selecao.FieldByName("CHAVE_ACESSO").AsString());
            exibirLog("", clBlack);
        }
        posEnvioCTe(selecionarCTe(), true);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        remarcarSelecaoCTe(Selecao);
        exibirLog(e.what(), clRed);
    }
}

// A failed resolve is discarded at the manager only when the manager answered; a transport
// failure leaves the CT-e in processing.
TRetornoManager TF_eDoc::resolverDocumentoCTe(double id_cte, const std::string& chave)
{
    TRetornoManager retorno;
    try {
        exibirLog("Consultando CTe ...", clBlack);
        retorno = consultarCTe(chave, id_cte);
        const std::string s = retorno.situacao;
        // These states, and an empty one, mean that the CT-e has no final result yet, so the
        // manager is asked to resolve it. With any other state the answer of the query is used
        // directly.
        if (s == "P" || s.empty() || s == "REGISTRADA" || s == "ENVIADA" || s == "REJEITADA") {
            exibirLog("Setando parâmetros ...", clBlack);
            exibirLog("Resolvendo CTe...", clBlack);
            std::string resposta;
            try {
                resposta = ManagerPost("/ManagerAPIWeb/cte/resolve", {U_eDoc::CampoPost("chaveNota", chave)});
                // When the SEFAZ service is down, nothing is applied, discarded or logged by this
                // method from here on, and the CT-e keeps its state for a later attempt.
                if (servicoSefazParalisado(resposta))
                    return retorno;
                validaException(resposta);
            } catch (const EManagerEDoc& e) {
                // This error name means the manager has no such CT-e, so there is nothing to
                // discard. In both cases the CT-e returns to digitation, and the rethrown error
                // reaches the outer handler, which logs it.
                if (!Contem(e.what(), "EspdManCTeHandleNotFoundException"))
                    descartarCTe(chave);
                setarSituacaoCTeDigitacao(id_cte);
                throw;
            }
            const auto linhas = LinhasTexto(resposta);
            retorno = lerRetornoCTe(linhas.empty() ? std::string() : linhas.front(), id_cte);
        } else if (retorno.descricaoRetorno.empty()) {
            retorno.descricaoRetorno = "CTe Resolvido, faça as correções e transmita novamente";
        }
        exibirLog("Processando retorno...", clBlack);
        // The 1 marks a resolve: an answer in state D now discards the manager's copy and reopens
        // the CT-e for editing.
        aplicarRetornoCTe(retorno, 1);
        registrarRetornoCTe(retorno);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(e.what(), clRed);
    }
    return retorno;
}

// Reopens the visible grid and ticks the rows of the selection again. It runs inside the callers'
// exception handlers, so its own errors are just logged, otherwise they would replace the one
// being handled.
void TF_eDoc::remarcarSelecaoCTe(Query& Selecao)
{
    marcandoCTe_ = true;
    // The destructor clears the flag on every way out, including exceptions. If it stayed set, the
    // user's own ticks would no longer update the buttons.
    struct Fim {
        bool& marcando;
        ~Fim() { marcando = false; }
    } fim{marcandoCTe_};
    try {
        Query& lista = gradeCTe();
        lista.Close();
        // Reopening brings the ticks back to the defaults of the SELECT. The loop then adds the
        // selected ones; a CT-e that has left the list is not found by Locate and is passed over.
        lista.Open();
        for (Selecao.First(); !Selecao.Eof(); Selecao.Next())
            if (lista.Locate("ID_CTE", Selecao.FieldByName("ID_CTE").AsVariant())) {
                lista.Edit();
                lista.FieldByName("SEL").SetValue(Variant(1));
                lista.Post();
            }
    } catch (const std::exception& e) {
        exibirLog(e.what(), clBlack);
    }
}

// Cancels the CT-e in the database through PKG_CTE. The data argument must have the form
// dd/mm/yyyy hh24:mi:ss, because TO_DATE reads it with that mask. Unlike the block in
// gravarFormaEmissaoCTe, this one holds no COMMIT of its own.
void TF_eDoc::cancelarCTeBanco(double id_cte, const std::string& data)
{
    std::string justificativa = cancelamento_.justificativa;
    // The justification comes from the first source that has one: the text already held in
    // cancelamento_, then the one stored on the CT-e, then a fixed sentence. The result is put
    // back in cancelamento_, so later steps use the same words.
    if (platform::text::Trim(justificativa).empty()) {
        Q_CancelamentoCTe.Close();
        Q_CancelamentoCTe.ParamByName("id_cte").SetValue(Variant(id_cte));
        Q_CancelamentoCTe.Open();
        const auto& campo = Q_CancelamentoCTe.FieldByName("JUSTIFICATIVA_CANCELAMENTO");
        justificativa = campo.IsNull() ? "Erro na Digitação da Nota Fiscal" : campo.AsString();
    }
    cancelamento_.justificativa = justificativa;
    try {
        platform::db::WithQuery("Data_Base", [&](Query& q) {
            for (const char* l : {"BEGIN",
                                  "  TALVO.PKG_TALVO.SET_USUARIO(USER);",
                                  "  TALVO_FIS.PKG_CTE.CANCELAR_CTE(:id_cte,",
                                  "    TO_DATE(:data_cancelamento, 'dd/mm/yyyy hh24:mi:ss'), 'C');",
                                  "END;"})
                q.SQL().Add(l);
            q.ParamByName("id_cte").SetValue(Variant(id_cte));
            q.ParamByName("data_cancelamento").SetValue(Variant(data));
            q.ExecSQL();
        });
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
}

// Looks for trips whose orders have notes in the manifest and, if there are any, keeps the first
// one's id and loads the trip page. A v_sequencial_romaneio_viagem other than 0 tells the rest of
// the console that its trips come from a manifest, which turns on the NF-e check in
// validaSelecaoCTe.
void TF_eDoc::verificarViagemRomaneio(int romaneio)
{
    Q_VerificaFat_NFe_CTe.Close();
    Q_VerificaFat_NFe_CTe.ParamByName("sequencial_romaneio").SetValue(Variant(romaneio));
    Q_VerificaFat_NFe_CTe.Open();
    if (Q_VerificaFat_NFe_CTe.IsEmpty())
        return;
    v_id_viagem_romaneio = Q_VerificaFat_NFe_CTe.FieldByName("ID_CTE_VIAGEM").AsInteger();
    v_sequencial_romaneio_viagem = romaneio;
    habilitaEdoc_Nfe_Cte(romaneio);
}

// The trip grid over the CT-e of the manifest's trips.
void TF_eDoc::habilitaEdoc_Nfe_Cte(int romaneio)
{
    Q_Viagem.Close();
    // Q_Viagem changes from the key 14 text to the manifest text. From now on it has the parameter
    // sequencial_romaneio, which atualizarAbaAtiva sets whenever the trip page is opened.
    Q_Viagem.SQL().Assign(Q_ViagemCteNfe.SQL());
    Q_Viagem.ParamByName("sequencial_romaneio").SetValue(Variant(romaneio));
    Q_Viagem.Open();
    if (!Q_Viagem.IsEmpty())
        TabSheetViagem->TabVisible = true;
}

// Adapts the shared buttons and the manager's settings to the page just opened, since the pages
// use one button panel but different documents and emitters.
void TF_eDoc::atualizarAbaAtiva()
{
    TabSheet* ativa = PageControl1->ActivePage();
    if (ativa == TabSheetViagem) {
        if (v_sequencial_romaneio_viagem != 0) {
            Q_Viagem.Close();
            Q_Viagem.ParamByName("sequencial_romaneio").SetValue(Variant(v_sequencial_romaneio_viagem));
            Q_Viagem.Open();
        }
        // Without CT-e there is no emitter to read the settings from, so the buttons and
        // parameters stay as the previous page left them.
        if (!Q_Viagem.Active() || Q_Viagem.IsEmpty())
            return;
        btnComprovante->Visible = false;
        btnDocumentos->Visible = true;
        btnTermoCompromisso->Visible = false;
        btnEncerra->Visible = false;
        btnPreview->Visible = true;
        btnExportaXML->Visible = true;
        btnInutiliza->Visible = true;
        btnCertificados->Visible = false;
        posicionaLegendaImpressao("DACTE", 273);
        // The emitter's parameters come first, and the emission modes and the status query follow
        // for that emitter.
        setarParametrosEDoc(Q_Viagem.FieldByName("CNPJ").AsString());
        montarModosCTe();
        consultarStatusCTe();
    } else if (ativa == TabSheetRomaneio) {
        btnComprovante->Visible = true;
        btnDocumentos->Visible = true;
        btnTermoCompromisso->Visible = true;
        btnEncerra->Visible = false;
        btnPreview->Visible = true;
        btnExportaXML->Visible = true;
        btnInutiliza->Visible = true;
        btnCertificados->Visible = false;
        posicionaLegendaImpressao("DAMDFE", 273);
        setarParametrosEDoc();
        montarModosNFe();
    } else if (ativa == TabSheetMDFe) {
        atualizarAbaMDFe();
    }
}

// The print label's text, with the label and "Imprime" side by side from the left given.
void TF_eDoc::posicionaLegendaImpressao(const char* Legenda, int Left)
{
    LblDanfeDacte->Caption = Legenda;
    LblDanfeDacte->Left = Left;
    btnImprime->Left = Left + 1;
}

// Undoes the billing of one CT-e. When the trips came from a manifest, another procedure is used
// that takes no trip, so viagem is not bound; the parameter list must match the names in the
// chosen text. The block commits, so each call is final on its own.
void TF_eDoc::desfazerFaturamentoCTe(int viagem, double id_cte)
{
    const bool romaneio = Q_VerificaFat_NFe_CTe.Active() && !Q_VerificaFat_NFe_CTe.IsEmpty();
    ExecutaBlocoEm("Data_Base",
                   {"BEGIN",
                    romaneio ? "  TALVO_FIS.PKG_CTE.DESFATURAR_CTE_ROMANEIO(0, :p_id_cte);"
                             : "  TALVO_FIS.PKG_CTE.DESFATURAR_CTE(:p_id_viagem, :p_id_cte);",
                    "  COMMIT;",
                    "END;"},
                   romaneio ? std::vector<std::pair<std::string, Variant>>{{"p_id_cte", Variant(id_cte)}}
                            : std::vector<std::pair<std::string, Variant>>{{"p_id_viagem", Variant(viagem)},
                                                                           {"p_id_cte", Variant(id_cte)}},
                   "");
}

// The trip of the trip grid's current row; none while the grid is closed or empty.
int TF_eDoc::viagemAtual()
{
    return Q_Viagem.Active() && !Q_Viagem.IsEmpty() ? Q_Viagem.FieldByName("ID_CTE_VIAGEM").AsInteger() : 0;
}

void TF_eDoc::btnDesfazerFaturamentoCTeClick(Component*)
{
    U_TALVO::VerificaPermissaoCTe();
    Query& selecao = selecionarCTe();
    verificaSelecaoFaturamento(selecao);
    if (MessageDlg("Deseja desfazer o faturamento do(s) CTe(s) selecionado(s)?", MsgDlgType::Confirmation,
                   mbYes | mbNo) != mrYes)
        return;
    habilitarBotoes(false, false);
    Query& grade = gradeCTe();
    try {
        // The ticked rows are collected before any billing is undone, so the grid is read in one
        // pass while its ticks are intact.
        std::vector<std::pair<int, double>> marcados;
        for (grade.First(); !grade.Eof(); grade.Next())
            if (grade.FieldByName("SEL").AsInteger() == 1)
                marcados.emplace_back(viagemAtual(), grade.FieldByName("ID_CTE").AsFloat());
        // Each call commits, so if the third of five fails, the first two stay undone. The handler
        // below then restores the buttons and the ticks and passes the error on.
        for (const auto& [viagem, id] : marcados)
            desfazerFaturamentoCTe(viagem, id);
    } catch (...) {
        habilitarBotoes(true, false);
        remarcarSelecaoCTe(selecao);
        throw;
    }
    MessageDlg("Processamento Concluído!", MsgDlgType::Information, mbOK);
    remarcarSelecao(selecionarNFe());
    habilitarBotoes(true, false);
}

// Rebuilds the selection after a tick and sets the buttons from it. The flag stays on meanwhile,
// so posts made during this work do not call the method again.
void TF_eDoc::habilitarBotoesSelecaoCTe(void (TF_eDoc::*Selecionar)())
{
    marcandoCTe_ = true;
    struct Fim {
        bool& marcando;
        ~Fim() { marcando = false; }
    } fim{marcandoCTe_};
    Query& selecao = selecionarCTeDaGrade(Selecionar);
    // The last row in the selection's order, by ESPECIE, SERIE and number, decides for the whole
    // selection. An empty selection gives an empty ESPECIE and takes the second branch with both
    // arguments false.
    selecao.Last();
    const std::string especie = selecao.IsEmpty() ? std::string() : selecao.FieldByName("ESPECIE").AsString();
    // "CT" and "CTe" are different kinds here, and the case of the letters matters. For "CT",
    // printing and preview are the actions left enabled; for "CTe" the usual buttons are switched
    // on.
    if (especie == "CT") {
        btnImprime->Enabled = true;
        btnPreview->Enabled = true;
        for (Button* b : {btnEnvia, btnResolve, btnCancela, btnEncerra, btnReenvia, btnExportaXML, btnInutiliza,
                          btnDocumentos, btnCertificados})
            b->Enabled = false;
        btnTermoCompromisso->Visible = false;
    } else {
        habilitarBotoes(especie == "CTe", especie == "CTe");
    }
    // Runs after both branches, because it must win over them: if the last selected CT-e was
    // issued outside the system it can be cancelled, even where the "CT" branch has just disabled
    // the button.
    if (!selecao.IsEmpty() && selecao.FieldByName("DOCUMENTO_EMITIDO_FORA_SISTEMA").AsInteger() == 1)
        btnCancela->Enabled = true;
}

// The host's own window opens the console on one loose CT-e or on one trip.
#define TALVO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Opens a console on one id: the key is cleared, filled with the id, and read by the list query
// that the entry method opens. The console is also stored in F_eDoc, the global through which
// other code finds it, and is released on return.
void AbreCTe(int Chave, double Id, void (TF_eDoc::*Entrada)())
{
    // Declared before the console, so it is destroyed after it: the key is emptied once the
    // console is gone, even if the entry method throws. Leftover rows would otherwise show up in
    // the next list that uses the same key.
    struct Limpa {
        int chave;
        ~Limpa() { U_TALVO::LimpaClausulaIn(chave); }
    } limpa{Chave};
    U_TALVO::LimpaClausulaIn(Chave);
    U_TALVO::InsereClausulaIn(Chave, Variant(Id));
    F_eDoc = Create<TF_eDoc>(nullptr);
    const Owned<TF_eDoc> console(F_eDoc.get());
    ((*console).*Entrada)();
}

}

TALVO_EXPORT void GerenciarCTe(double IdCTe)
{
    // Key 15 must be the one in the SQL of Q_Cte, and gerenciarCTe the entry that opens that list.
    AbreCTe(15, IdCTe, &TF_eDoc::gerenciarCTe);
}

TALVO_EXPORT void GerenciarViagem(double IdViagem)
{
    // Key 14 feeds Q_Viagem in the same way, with the id of a trip and not of a CT-e.
    AbreCTe(14, IdViagem, &TF_eDoc::gerenciarViagem);
}

// Sends one post to another manager server with another cookie. ManagerPost works from the
// object's own ServerURL and cookie_, so both are replaced for the call and put back by the
// destructor, even when the post throws. Any other manager call made in the meantime would also go
// to the temporary server.
std::string TF_eDoc::ManagerPostConta(const std::string& Host, const std::string& Porta, const std::string& Cookie,
                                      const std::string& Caminho, const std::vector<std::string>& Linhas)
{
    struct Restaura {
        TF_eDoc& f;
        std::string url, cookie;
        ~Restaura()
        {
            f.ServerURL = url;
            f.cookie_ = cookie;
        }
    } restaura{*this, ServerURL, cookie_};
    // Without the setting, the default "0" selects plain http; the value "1" switches to https for
    // this call.
    const bool https = platform::os::Settings::Current().Get("edoc", "https", "0") == "1";
    ServerURL = std::string(https ? "https://" : "http://") + Host + ":" + Porta;
    cookie_ = Cookie;
    return ManagerPost(Caminho, Linhas);
}

