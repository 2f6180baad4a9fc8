/*
 * Edits the free text of the console's selected documents in a modal dialog and writes it back to
 * the table of their kind. The console's three button handlers check the selection, then
 * mostrarObservacoes opens Q_Observacoes for one document and shows the dialog on it. On saving,
 * the TIPO field of that query picks both the selection and the UPDATE, and gravarObservacao runs
 * this statement once per selected document. The dialog works on the console's own queries, so the
 * console must outlive it.
 */
#include "edoc/U_eDocObservacao.h"

#include "core/U_DataModule_Library.h"
#include "edoc/U_eDoc.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

ComponentRef<TF_eDocObservacao> F_eDocObservacao;

TF_eDocObservacao::TF_eDocObservacao(Component* AOwner, TF_eDoc& Console, std::string AName)
    : TF_DetailGrid5(AOwner, std::move(AName)), console_(Console)
{
    Caption = "Observações";
    Width = 560;
    Height = 320;
    Position = FormPosition::ScreenCenter;
    // The dialog edits the text of a document that already exists, so the base form's two controls
    // for a new record are hidden.
    B_Novo->Visible = false;
    Novo1->Visible = false;
    DBMemo1 = new DBMemo(this, "DBMemo1", this);
    DBMemo1->Align = AlignMode::Client;
    DBMemo1->SetDataSource(&console_.DS_Observacoes);
    DBMemo1->SetDataField("OBSERVACOES");
}

void TF_eDocObservacao::FormShow(Component* Sender)
{
    TF_DetailGrid5::FormShow(Sender);
    // An MDF-e's text follows its own state; every other kind the first selected note's.
    const bool mdfe = console_.Q_Observacoes.FieldByName("TIPO").AsString() == "mdf";
    Query& selecao = mdfe ? console_.selecionarMDFe() : console_.selecionarNFe();
    selecao.First();
    const char* situacao = mdfe ? "SITUACAO_MDFE" : "SITUACAO";
    // The memo is locked when the first selected document is in state "C". With an empty selection
    // it stays editable, because IsEmpty is tested before the field is read.
    DBMemo1->ReadOnly = !selecao.IsEmpty() && selecao.FieldByName(situacao).AsString() == "C";
}

void TF_eDocObservacao::B_GravaClick(Component*)
{
    gravaObservacoes();
    Close();
}

Query& TF_eDocObservacao::selecaoDoTipo()
{
    const std::string tipo = console_.Q_Observacoes.FieldByName("TIPO").AsString();
    return tipo == "ct" ? console_.selecionarCTe() : tipo == "mdf" ? console_.selecionarMDFe() : console_.selecionarNFe();
}

// TIPO picks the table: "ne" updates NOTA_ENTRADA, "ct" CTE and "mdf" MDFE, while any other value
// falls through to NOTA_SAIDA. A new kind needs a branch here and, if it has its own selection,
// one in selecaoDoTipo.
void TF_eDocObservacao::gravaObservacoes()
{
    const std::string tipo = console_.Q_Observacoes.FieldByName("TIPO").AsString();
    Query& selecao = selecaoDoTipo();
    if (tipo == "ne")
        gravarObservacaoEntrada(selecao);
    else if (tipo == "ct")
        gravarObservacaoCTe(selecao);
    else if (tipo == "mdf")
        gravarObservacaoMDFe(selecao);
    else
        gravarObservacaoSaida(selecao);
}

void TF_eDocObservacao::gravarObservacaoSaida(Query& Selecao)
{
    gravarObservacao(Selecao, "  UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = :observacoes "
                              "WHERE ID_NOTA_FISCAL = :id;");
}

void TF_eDocObservacao::gravarObservacaoEntrada(Query& Selecao)
{
    gravarObservacao(Selecao, "  UPDATE TALVO_MAT.NOTA_ENTRADA SET OBSERVACOES_ADICIONAIS = :observacoes "
                              "WHERE ID_NOTA_FISCAL = :id;");
}

void TF_eDocObservacao::gravarObservacaoCTe(Query& Selecao)
{
    gravarObservacao(Selecao, "  UPDATE TALVO_FIS.CTE SET OBSERVACOES_GERAIS = :observacoes WHERE ID_CTE = :id;",
                     "ID_CTE");
}

void TF_eDocObservacao::gravarObservacaoMDFe(Query& Selecao)
{
    gravarObservacao(Selecao, "  UPDATE TALVO_FIS.MDFE SET INFORMACAO_COMPLEMENTAR = :observacoes WHERE ID_MDFE = :id;",
                     "ID_MDFE");
}

// Atualizacao must be one statement ending in a semicolon, with the parameters :observacoes and
// :id, since it is placed between BEGIN and END. Campo names the selection's id column and also
// the document kind shown in the question.
void TF_eDocObservacao::gravarObservacao(Query& Selecao, const char* Atualizacao, const char* Campo)
{
    const std::string documento = std::string_view(Campo) == "ID_CTE" ? "CTe" : "NFe";
    if (Selecao.RecordCount() > 1 &&
        MessageDlg("Atenção! Existe mais de uma " + documento + " selecionada. Esta observação será aplicada em todas " +
                       documento + "´s selecionadas.\rCofirma a operação?",
                   MsgDlgType::Warning, mbYesNo, 0, mbNo) != mrYes)
        return;
    // The text comes from the memo as it stands on screen and is read once, so the selected
    // documents all receive the same words.
    const std::string texto = DBMemo1->Text();
    try {
        platform::db::Transaction transacao(DataModule_Library->Database1);
        for (Selecao.First(); !Selecao.Eof(); Selecao.Next())
            platform::db::WithQuery("Data_Base", [&](Query& bloco) {
                bloco.SQL().Add("BEGIN");
                bloco.SQL().Add(Atualizacao);
                bloco.SQL().Add("END;");
                bloco.ParamByName("observacoes").SetValue(Variant(texto));
                bloco.ParamByName("id").SetValue(Selecao.FieldByName(Campo).Value());
                bloco.ExecSQL();
            });
        // Commit is reached only after the loop has gone through the whole selection; an exception
        // at the third of five documents leaves the block before it.
        transacao.Commit();
    } catch (const platform::db::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        MessageDlg(std::string("Problemas ao gravar Observações!\r") + e.what(), MsgDlgType::Error, mbOK);
    }
}

void TF_eDoc::btnObservacoesRomaneioClick(platform::ui::Component*)
{
    observacoes();
}

void TF_eDoc::btnObservacoesCompraGadoClick(platform::ui::Component*)
{
    observacoes();
}

void TF_eDoc::observacoes()
{
    verificaSelecaoObservacoes(selecionarNFe());
    Query& selecao = selecionarNFe();
    selecao.First();
    mostrarObservacoes(selecao.FieldByName("ID_NOTA_FISCAL").AsVariant(), Variant(0), Variant(0));
}

void TF_eDoc::mostrarObservacoes(const Variant& IdNotaFiscal, const Variant& IdCTe, const Variant& IdMDFe)
{
    // The query is closed before its parameters change and then reopened. Callers pass one real id
    // and 0 for the other two, so a single document is looked up.
    Q_Observacoes.Close();
    Q_Observacoes.ParamByName("id_nota_fiscal").SetValue(IdNotaFiscal);
    Q_Observacoes.ParamByName("id_cte").SetValue(IdCTe);
    Q_Observacoes.ParamByName("id_mdfe").SetValue(IdMDFe);
    Q_Observacoes.Open();
    const Owned<TF_eDocObservacao> dialogo(Create<TF_eDocObservacao>(this, *this));
    dialogo->ShowModal();
}

void TF_eDoc::btnObservacoesViagemClick(Component*)
{
    Query& selecao = selecionarCTe();
    if (selecao.IsEmpty()) {
        MessageDlg("Selecione um conhecimento para prosseguir!", MsgDlgType::Warning, mbOK);
        return;
    }
    // One CT-e outside state "D" refuses the whole selection, because saving writes the text to
    // each selected CT-e.
    for (selecao.First(); !selecao.Eof(); selecao.Next())
        if (selecao.FieldByName("SITUACAO").AsString() != "D") {
            MessageDlg("Somente é permitido alterar observações de conhecimento de transporte em digitaçao!",
                       MsgDlgType::Warning, mbOK);
            return;
        }
    selecao.First();
    mostrarObservacoes(Variant(0), selecao.FieldByName("ID_CTE").AsVariant(), Variant(0));
}
