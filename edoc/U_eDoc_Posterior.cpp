// What follows the send on the console: the disabling and e-mail dispatchers, the slips of the
// authorised notes, the number refresh and the database step of a cancellation.
#include "edoc/U_Inutilizacao_eDoc.h"
#include "edoc/U_eDoc_CTe_Inutilizacao.h"
#include "edoc/U_eDoc.h"

#include "core/U_TALVO.h"
#include "billing/U_Faturamento_Consultas.h"
#include "billing/U_Faturamento_Faturar.h"
#include "finance/U_EdocImpressaoBoleto.h"
#include "platform/db/Database.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <functional>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

// Lists the notes whose ids stand under key 7, with the billing kind taken from the order first
// and from the note when the order has none. Only kind 'CA' gives DUPLICATA 'S'; other kinds, or
// none at all, give 'N'. The left joins keep notes that have no order or ROMANEIO row. The
// descending order matters to gerarBoletosAutorizados, which takes the company from the first row.
const std::vector<std::string> kDocumentosFinanceiros = {
    "SELECT NS.CODIGO_EMPRESA, R.DISTRIBUIR,",
    "       " + U_Faturamento::PedidosRevendedorRomaneio("R") + " ZIDOVUVE,",
    "       NS.SEQUENCIAL_ROMANEIO, DECODE(EC.TIPO, 'CA', 'S', 'N') DUPLICATA, NS.SEQUENCIAL_NOTA_SAIDA, NF.ORIGEM,",
    "       NF.ID_NOTA_FISCAL",
    "  FROM TALVO.CLAUSULA_IN CI",
    "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = CI.NUMERO",
    "  JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL",
    "  LEFT JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO",
    "  LEFT JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO",
    "  LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA EC",
    "    ON EC.ID_ESPECIE_COBRANCA = NVL(P.ID_ESPECIE_COBRANCA, NS.ID_ESPECIE_COBRANCA)",
    " WHERE CI.CHAVE = 7",
    " ORDER BY NS.SEQUENCIAL_NOTA_SAIDA DESC"};

// Clears the listed keys when the scope ends, so early returns and exceptions leave no ids behind
// for the next query on the same key. Initialise it with braces as a named local, as
// gerarBoletosAutorizados does: that keeps the list's hidden array alive until the destructor
// reads it.
struct LimpaChaves {
    std::initializer_list<int> chaves;
    ~LimpaChaves()
    {
        for (int chave : chaves)
            U_TALVO::LimpaClausulaIn(chave);
    }
};

}

// Creates the undo button and connects the handlers of what follows a send. btnInutiliza,
// btnDocumentos, btnCertificados and Panel1 must already exist, since they are used here directly.
void TF_eDoc::CriaControlesPosEnvio()
{
    btnDesfazer = new Button(this, "btnDesfazer", Panel1);
    btnDesfazer->Caption = "Desfazer Faturamento";
    btnDesfazer->Left = 561;
    btnDesfazer->Top = 46;
    btnDesfazer->Width = 154;
    btnDesfazer->Height = 25;
    btnDesfazer->OnClick = [this](Component* s) { btnDesfazerClick(s); };
    btnInutiliza->OnClick = [this](Component* s) { btnInutilizaClick(s); };
    btnDocumentos->OnClick = [this](Component* s) { btnDocumentosClick(s); };
    btnCertificados->OnClick = [this](Component* s) { BtnCertificadosClick(s); };
    Q_NFeSelecionada.SetCachedUpdates(true);
    Q_NFeSelecionada.UpdateObject = &UPD_NFeSelecionada;
    MontaConsultasPosEnvio();
}

// The SQL lines are appended without clearing the queries first, so a second run on the same form
// would double these statements.
void TF_eDoc::MontaConsultasPosEnvio()
{
    for (const auto& linha : kDocumentosFinanceiros)
        Q_Documentos_Financeiros.SQL().Add(linha);
    MontaConsultasPlugBoleto();
    MontaConsultasCartao();
    MontaConsultasDocumentos();
    Q_LayoutArquivoCampos.SQL().AddStrings(
        {"SELECT V.CAMPO, D.DESCRICAO, V.FORMATO", "  FROM TALVO_VEN.V_ARQUIVO_EXPEDICAO V",
         "  JOIN TALVO_VEN.V_EXP_EXPEDICAO_CAMPOS_DISP D ON D.CAMPO = V.CAMPO",
         " WHERE V.ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT", " ORDER BY V.ORDEM"});
    // 'A' for an inactive layout, 'B' for an active one that is not an expedition layout.
    Q_VerificaLayoutExp.SQL().AddStrings(
        {"SELECT CASE WHEN NVL(L.ATIVO, 0) = 0 THEN 'A' ELSE 'B' END SITUACAO",
         "  FROM TALVO_VEN.LAYOUT_ARQUIVO_EXP_REC L", " WHERE L.ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT",
         "   AND (NVL(L.ATIVO, 0) = 0 OR NVL(L.TIPO, ' ') <> 'E')"});
}

void TF_eDoc::btnInutilizaClick(Component*)
{
    RichProgresso->Clear();
    inutilizarFacade();
}

// The active tab picks the dialog. CT-e has its own; the remaining tabs share one, which is told
// the kind before it is shown: 1 for the NFS-e tab, 0 otherwise.
void TF_eDoc::inutilizarFacade()
{
    if (abaMDFeAtiva()) {
        MessageDlg("Falta Desenvolver!", MsgDlgType::Warning, mbOK);
        return;
    }
    if (abaCTeAtiva()) {
        const Owned<TF_Inutilizacao_CTe> dialogo(Create<TF_Inutilizacao_CTe>(this, *this));
        dialogo->ShowModal();
        return;
    }
    const Owned<TF_Inutilizacao_eDoc> dialogo(Create<TF_Inutilizacao_eDoc>(this, *this));
    dialogo->setarTipoInutilizacao(PageControl1->ActivePage() == TabSheetNFSe ? 1 : 0);
    dialogo->ShowModal();
}

void TF_eDoc::reenviarEmailFacade()
{
    // The destructor turns the buttons back on at every way out: a No, a return from a branch or
    // an exception in the middle of the e-mails. Without it an error after habilitarBotoes(false,
    // false) would leave the console disabled.
    struct Reabilita {
        TF_eDoc& f;
        ~Reabilita() { f.habilitarBotoes(true, false); }
    } reabilita{*this};
    // On Yes the log is cleared and the buttons disabled before the e-mails go.
    const auto reenvia = [this](const char* Pergunta, const std::function<void()>& Envio) {
        if (MessageDlg(Pergunta, MsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
            return;
        RichProgresso->Clear();
        habilitarBotoes(false, false);
        Envio();
    };
    if (abaMDFeAtiva()) {
        Query& selecao = selecionarMDFe();
        // The result of this check decides whether the question is asked. The CT-e and NF-e checks
        // are called without looking at a result, so they can stop the resend only by throwing.
        if (verificaSelecaoReenviarEmailMDFe(selecao))
            reenvia("Deseja reenviar o email da MDFe?", [&] { gerenciaReenvioEmailsMDFe(selecao); });
        return;
    }
    if (abaCTeAtiva()) {
        Query& selecao = selecionarCTe();
        verificaSelecaoReenviarEmailCTe(selecao);
        return reenvia("Deseja reenviar o email da CTe?", [&] { gerenciaReenvioEmailsCte(selecao); });
    }
    // NFS-e skips the question and the disabling done by reenvia; its own method receives the
    // selection directly.
    if (abaNFSeAtiva())
        return gerenciaReenvioemailsNFSe(selecionarNFSe());
    Query& selecao = selecionarNFe();
    verificaSelecaoReenviarEmail(selecao);
    reenvia("Deseja reenviar o email da nota Fiscal eletrônica?", [&] { gerenciaReenvioemails(selecao); });
    // The slips are a second, separate question, asked only when the parameter is 1. A No to the
    // first question leaves just the lambda, so this one still appears.
    if (Q_Parametros.FieldByName("ENVIAR_EMAIL_BOLETO").AsInteger() == 1)
        reenvia("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?",
                [this] { gerarBoletosAutorizados(selecionarNFe(), opReenviar); });
}

void TF_eDoc::gerenciaReenvioemails(Query& Selecao)
{
    // Starts from the first row whatever the cursor's position and sends one e-mail per row. An
    // exception from one send ends the loop, and the rows after it are not sent.
    for (Selecao.First(); !Selecao.Eof(); Selecao.Next())
        enviarEmailNFe(Selecao.FieldByName("CHAVE_ACESSO").AsString(), Selecao.FieldByName("NOME_DEST").AsString(),
                       Selecao.FieldByName("NUMERO_DOCUMENTO").AsString(),
                       Selecao.FieldByName("ID_ENTIDADE_DEST").AsFloat());
}

// The remittance kind of the account of the tab's first title that needs a slip.
std::string TF_eDoc::retornaTipoRemessa()
{
    // Notes and titles are opened, in this order, before the default account is read from
    // Q_ParametrosPlugBoleto for the query below.
    abrirNotasPlugBoleto();
    abrirTitulosPlugBoleto();
    const Variant tipo = U_TALVO::PrimeiroValor(
        {" SELECT CT.TIPO_REMESSA FROM TALVO_FIN.CONTA_CORRENTE CT ", " WHERE  CT.SEQUENCIAL_CONTA_CORRENTE = :SEQ_CC "},
        {{"SEQ_CC", Q_ParametrosPlugBoleto.FieldByName("SEQ_CONTA_CORRENTE_DEFAULT").AsVariant()}});
    // A missing account, a Null kind and a blank one all end as "SM", which sends
    // gerarBoletosNotas down the console's own slip path. Trimming lets a padded "PM " match "PM".
    const std::string texto = tipo.IsNull() ? std::string() : platform::text::Trim(tipo.AsString());
    return texto.empty() ? "SM" : texto;
}

bool TF_eDoc::devolucaoEntradaBoleto(const Variant& Empresa)
{
    const Variant valor = U_TALVO::PrimeiroValor(
        {"SELECT NVL(DEVOLUCAO_ENTRADA_BOLETO ,0) DEVOLUCAO_ENTRADA_BOLETO", " FROM TALVO_MAT.PARAMETRO_MATERIAIS ",
         "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA  "},
        {{"CODIGO_EMPRESA", Empresa}});
    // A company without a parameter row and one with a Null setting both give false; only the
    // value 1 turns slips for return notes on.
    return !valor.IsNull() && valor.AsInt64() == 1;
}

// Chooses the slip path after a send. Kind "SM" uses gerarBoletosAutorizados, "PM" and "PA" use
// gerarBoletosPlugBoleto, and another kind produces nothing.
void TF_eDoc::gerarBoletosNotas(Query& Selecao)
{
    // Reopening brings in what was stored since the selection was first read; the choice below
    // depends on its current LINHA_DIGITAVEL.
    Selecao.Close();
    Selecao.Open();
    const std::string tipo = retornaTipoRemessa();
    // The row the selection opens on decides for the whole selection: an empty LINHA_DIGITAVEL
    // gives operation 0, a filled one gives 1.
    if (tipo == "SM")
        gerarBoletosAutorizados(Selecao, Selecao.FieldByName("LINHA_DIGITAVEL").AsString().empty() ? 0 : 1);
    else if (tipo == "PM" || tipo == "PA")
        gerarBoletosPlugBoleto();
}

// Filters the selection in two passes before any slip is made. Authorised notes go under key 7,
// Q_Documentos_Financeiros reads them back with their billing kind, and those that are not
// DUPLICATA 'S' go under key 9. Errors are written to the log in red, not thrown, so a slip
// failure does not undo what the caller did before.
void TF_eDoc::gerarBoletosAutorizados(Query& Selecao, int Operacao)
{
    try {
        const LimpaChaves limpa{{7, 9}};
        // Company and return-note status are read before the loop moves the cursor, so the row
        // current on entry speaks for the whole selection.
        const Variant empresa = Selecao.FieldByName("CODIGO_EMPRESA").AsVariant();
        const bool devolucao = devolucaoEntradaBoleto(empresa);
        const bool notaDevolucao = Selecao.FieldByName("ORIGEM").AsString() == "DE" && devolucao;
        U_TALVO::LimpaClausulaIn(7);
        // The situation only has to begin with 'A'. A note of origin "DE" also needs the company's
        // return setting: with the setting at 0, an authorised "DE" note is left out.
        for (Selecao.First(); !Selecao.Eof(); Selecao.Next())
            if (Selecao.FieldByName("SITUACAO").AsString().rfind('A', 0) == 0 &&
                (Selecao.FieldByName("ORIGEM").AsString() != "DE" || devolucao))
                U_TALVO::InsereClausulaIn(7, Variant(Selecao.FieldByName("ID_NOTA_FISCAL").AsFloat()));
        // The query joins key 7, so it has to be reopened after the key is filled; an open result
        // would still show the earlier notes.
        Q_Documentos_Financeiros.Close();
        Q_Documentos_Financeiros.Open();
        U_TALVO::LimpaClausulaIn(9);
        bool boletos = false;
        for (Q_Documentos_Financeiros.First(); !Q_Documentos_Financeiros.Eof(); Q_Documentos_Financeiros.Next())
            if (Q_Documentos_Financeiros.FieldByName("DUPLICATA").AsString() != "S") {
                U_TALVO::InsereClausulaIn(
                    9, Variant(Q_Documentos_Financeiros.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat()));
                boletos = true;
            }
        // The remittance kind is looked up only when at least one note needs a slip. With no such
        // note, or a kind other than "SM", the method ends here and the guard clears both keys.
        if (!boletos || retornaTipoRemessa() != "SM")
            return;
        // The loop above left the cursor past the last row, so it goes back before the company is
        // read.
        Q_Documentos_Financeiros.First();
        const Owned<TF_eDocImpressaoBoleto> boleto(Create<TF_eDocImpressaoBoleto>(this));
        boleto->Empresa = Q_Documentos_Financeiros.FieldByName("CODIGO_EMPRESA").AsFloat();
        boleto->SetEnviaBoletoApenasSeNaoExistir(true);
        // For a return note the operation passed in is replaced by 2, whether it was 0, 1 or
        // opReenviar.
        if (notaDevolucao) {
            boleto->NotaDevolucao = 1;
            Operacao = 2;
        }
        exibirLog("", clBlack);
        if (!boletosHomologados())
            return;
        exibirLog("Iniciando geração e envio dos Boletos...", clBlack);
        if (boleto->GerenciarGeracaoBoleto(static_cast<TOperacaoBoleto>(Operacao), true, false))
            exibirLog("Geração dos Boletos Concluída...", clGreen);
        else
            exibirLog("Falha no Envio dos Boletos!", clRed);
    } catch (const EAbort&) {
        // An abort is passed on so that the caller stops too; the handler below would turn it into
        // a log line.
        throw;
    } catch (const std::exception& e) {
        exibirLog(e.what(), clRed);
    }
}

bool TF_eDoc::boletosHomologados()
{
    return U_Faturamento::BoletosHomologados();
}

// Copies the note's stored number, series and access key into the visible grid and into the
// dataset being processed. The entry invoice is joined only when there is no outgoing one, so the
// outgoing invoice wins.
void TF_eDoc::atualizarNumeroNota(platform::db::Dataset& Dados)
{
    const Variant id = Dados.FieldByName("ID_NOTA_FISCAL").AsVariant();
    const auto nota = std::make_unique<Query>("Q_AtualizaNumeroNota", "Data_Base");
    // The host keeps a note's number and series on its outgoing or entry invoice, as the grids read them.
    nota->SQL().AddStrings({"SELECT NVL(NS.NOTA_SAIDA, NE.NUMERO_NOTA) NUMERO_DOCUMENTO, NVL(NS.SERIE, NE.SERIE) SERIE,",
                            "       NF.CHAVE_ACESSO",
                            "  FROM TALVO_NFE.NOTA_FISCAL NF",
                            "  LEFT JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL",
                            "  LEFT JOIN TALVO_MAT.NOTA_ENTRADA NE ON NE.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL",
                            "   AND NS.ID_NOTA_FISCAL IS NULL",
                            " WHERE NF.ID_NOTA_FISCAL = :ID_NOTA_FISCAL"});
    nota->ParamByName("ID_NOTA_FISCAL").SetValue(id);
    nota->Open();
    // With no note under this id, both datasets keep what they had.
    if (nota->IsEmpty())
        return;
    // FindField lets the same code write to datasets that lack one of the three columns; a missing
    // column is passed over.
    const auto escreve = [&](platform::db::Dataset& destino) {
        destino.Edit();
        for (const char* campo : {"NUMERO_DOCUMENTO", "SERIE", "CHAVE_ACESSO"})
            if (auto* f = destino.FindField(campo))
                f->SetValue(nota->FieldByName(campo).AsVariant());
        destino.Post();
    };
    // The grid may stand on another note, so the row is located by id first. If it is not there,
    // only Dados is written.
    if (Query* grade = consultaAtual(); grade && grade->Locate("ID_NOTA_FISCAL", id))
        escreve(*grade);
    escreve(Dados);
    // Lets the window repaint between notes of a long run. Other waiting events are handled here
    // too, so handlers may run before this call returns.
    App().ProcessMessages();
}

// Carries out the cancellation in the database with the answers kept in cancelamento_. The
// justification is taken from the dialog, then from Q_cancelamento if it is open and filled, and
// last from a fixed text, so the procedure does not get a blank from the dialog.
void TF_eDoc::cancelarNFeBanco(double id_nota_fiscal, const Variant& data)
{
    std::string justificativa = cancelamento_.justificativa;
    if (platform::text::Trim(justificativa).empty()) {
        const auto* campo = Q_cancelamento.Active() ? Q_cancelamento.FindField("JUSTIFICATIVA_CANCELAMENTO") : nullptr;
        justificativa = campo && !campo->IsNull() ? campo->AsString() : "Erro na Digitação da Nota Fiscal";
    }
    // A closed selection, an absent column and a Null value all count as 0, which escolha treats
    // as no value.
    const auto daSelecao = [&](const char* coluna) -> double {
        const auto* f = Q_NFeSelecionada.Active() ? Q_NFeSelecionada.FindField(coluna) : nullptr;
        return f && !f->IsNull() ? f->AsFloat() : 0;
    };
    // Ids below 1 mean none, and Null goes out only when dialog and row are both below 1.
    // Otherwise variosDocumentosComLeitor decides the source: with dialog 12 and row 15 it sends
    // 15 when set and 12 when not.
    const auto escolha = [&](int doDialogo, const char* coluna) {
        const double daLinha = daSelecao(coluna);
        if (doDialogo < 1 && daLinha < 1)
            return Variant::Null();
        return cancelamento_.variosDocumentosComLeitor ? Variant(daLinha) : Variant(doDialogo);
    };
    try {
        platform::db::WithQuery("Data_Base", [&](Query& q) {
            // SET_USUARIO runs in the same block and ahead of CANCELAR_NFE, so both calls share
            // one session.
            q.SQL().AddStrings({"BEGIN", "  TALVO.PKG_TALVO.SET_USUARIO(USER);",
                                "  TALVO_NFE.PKG_NOTA_FISCAL.CANCELAR_NFE(:ID_NOTA_FISCAL, :REIMPRIME_NOTA, :JUSTIFICATIVA,",
                                "    :DATA_CANCELAMENTO, :MOTIVO_CANCELAMENTO, :ID_RECEPCAO_FISICA, :SEQUENCIA_PEDIDO_DESTINO);",
                                "END;"});
            q.ParamByName("ID_NOTA_FISCAL").SetValue(Variant(id_nota_fiscal));
            q.ParamByName("REIMPRIME_NOTA").SetValue(Variant(cancelamento_.reimprime));
            q.ParamByName("JUSTIFICATIVA").SetValue(Variant(justificativa));
            q.ParamByName("DATA_CANCELAMENTO").SetValue(data);
            q.ParamByName("MOTIVO_CANCELAMENTO").SetValue(Variant(cancelamento_.motivo));
            q.ParamByName("ID_RECEPCAO_FISICA").SetValue(escolha(cancelamento_.id_recepcao_produto, "ID_RECEPCAO_PRODUTO"));
            q.ParamByName("SEQUENCIA_PEDIDO_DESTINO")
                .SetValue(escolha(cancelamento_.sequencial_pedido_destino, "SEQUENCIAL_PEDIDO_DESTINO"));
            q.ExecSQL();
        });
    } catch (const std::exception& e) {
        // Whatever failed, the caller gets a runtime_error whose text has passed through
        // MensagemErroBanco.
        throw std::runtime_error(U_TALVO::MensagemErroBanco(e.what()));
    }
}

namespace {

// Registers the slip step while globals are being initialised; the constant exists only to make
// this lambda run. The sending code can then call gerarBoletosNotas through PassosEnvio without
// depending on this unit.
const bool kPassosInstalados = [] {
    PassosEnvio().gerarBoletosNotas = [](TF_eDoc& Console, Query& Selecao) { Console.gerarBoletosNotas(Selecao); };
    return true;
}();

}
