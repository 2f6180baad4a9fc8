// The record form's approval request: sending a manual title for approval and taking it back.
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"

#include "core/C_Global_Form.h"
#include "core/U_TALVO.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "platform/db/Database.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

namespace {

// The two captions also carry state: B_EnviarAprovacaoClick compares the button's caption with
// kEnviar to know which way to go. Changing a caption anywhere else without these constants would
// turn a send into a return.
constexpr const char* kEnviar = "Enviar Aprovação";
constexpr const char* kRetornar = "Retornar Edição";
constexpr const char* kDicaEnviar = "Enviar Título para Aprovação";
constexpr const char* kDicaRetornar = "Retornar Enviar Título Edição";
constexpr TColor kVerde = 0x000F9E00;
constexpr TColor kAzul = 0x00E4782B;

}

// Builds the approval controls in code and binds them to the list form's DS_Titulo_Receber, so
// their text follows the title's record. Whether the button and the coloured panel are seen is
// left to ExibeAprovacao.
void TF_Titulo_Receber_Novo_Detalhe::CriaAprovacao()
{
    B_EnviarAprovacao = CriaBotaoBarra(*this, ToolBar1, "B_EnviarAprovacao", kEnviar, "Enviar para Aprovação", 110);
    B_EnviarAprovacao->OnClick = [this](Component* s) { B_EnviarAprovacaoClick(s); };
    Panel_Situacao = new Panel(this, "Panel_Situacao", this);
    Panel_Situacao->Align = AlignMode::Top;
    Panel_Situacao->Height = 22;
    DBT_Situacao_Aprovacao = new DBText(this, "DBT_Situacao_Aprovacao", Panel_Situacao);
    DBT_Situacao_Aprovacao->SetDataSource(&Lista.DS_Titulo_Receber);
    DBT_Situacao_Aprovacao->SetDataField("DESCRICAO_SITUACAO_APROVACAO");
    DBT_Situacao_Aprovacao->Align = AlignMode::Client;
    DBT_Situacao_Aprovacao->Font.Bold = true;
    DBT_Situacao_Aprovacao->Font.Color = clWhite;
    GB_Usuarios = new GroupBox(this, "GB_Usuarios", TS_Documento);
    GB_Usuarios->Caption = "Usuários";
    GB_Usuarios->Left = 450;
    GB_Usuarios->Top = 570;
    GB_Usuarios->Width = 420;
    GB_Usuarios->Height = 60;
    // Builds one row of the users box: a caption, then user and date side by side at 90 and 250.
    // Each text is named after its column, such as DBT_USUARIO_CRIACAO, so a column can be used in
    // one row only.
    auto linha = [&](const char* nome, const char* legenda, int topo, const char* usuario, const char* data) {
        auto* l = new Label(this, nome, GB_Usuarios);
        l->Caption = legenda;
        l->Left = 8;
        l->Top = topo;
        int esquerda = 90;
        for (const char* coluna : {usuario, data}) {
            auto* t = new DBText(this, std::string("DBT_") + coluna, GB_Usuarios);
            t->SetDataSource(&Lista.DS_Titulo_Receber);
            t->SetDataField(coluna);
            t->Left = esquerda;
            t->Top = topo;
            t->Width = 150;
            esquerda += 160;
        }
        return l;
    };
    linha("Label_Criacao", "Criação", 16, "USUARIO_CRIACAO", "DATA_CRIACAO");
    // This label is kept because PintaSituacaoAprovacao changes its caption for a rejected title;
    // the creation label never changes.
    Label_Aprovacao = linha("Label_Aprovacao", "Aprovação", 36, "USUARIO_APROVA", "DATA_APROVA");
}

// Shown for the manual "Diversos" titles of a company that has them approved; the hidden slip run leaves it.
void TF_Titulo_Receber_Novo_Detalhe::ExibeAprovacao()
{
    if (ImpressaoBoletoPelaTelaTituloReceber)
        return;
    Query& q = Titulo();
    // A null parameter counts as approval not required, so the button and panel stay hidden.
    const Variant obrigatorio = ParametroTitulo("OBRIG_APROV_RECEBER_MANUAIS");
    const bool exibe = !obrigatorio.IsNull() && obrigatorio.AsFloat() == 1 && q.FieldByName("MANUAL").AsFloat() == 1 &&
                       RG_Origem->ItemIndex() == 0;
    B_EnviarAprovacao->Visible = exibe;
    Panel_Situacao->Visible = exibe;
    if (!exibe)
        return;
    PintaSituacaoAprovacao();
    // The caption set here decides what the next click does, so it has to follow the stored state
    // each time a title is shown.
    const bool pendente = q.FieldByName("SITUACAO_APROVACAO").AsString() == "P";
    B_EnviarAprovacao->Caption = pendente ? kEnviar : kRetornar;
    B_EnviarAprovacao->Hint = pendente ? kDicaEnviar : kDicaRetornar;
}

// Colours the panel by state: N yellow, A green, R red, and blue for P or any other value. An
// empty state is painted as P.
void TF_Titulo_Receber_Novo_Detalhe::PintaSituacaoAprovacao()
{
    // Caption and font colour are reset first because R changes one and N the other. Without this,
    // a rejected title returned to P would still read "Reprovação".
    Label_Aprovacao->Caption = "Aprovação";
    DBT_Situacao_Aprovacao->Font.Color = clWhite;
    std::string situacao = Titulo().FieldByName("SITUACAO_APROVACAO").AsString();
    if (situacao.empty())
        situacao = "P";
    if (situacao == "N") {
        DBT_Situacao_Aprovacao->Font.Color = clBlack;
        Panel_Situacao->Color = clYellow;
    } else if (situacao == "A") {
        Panel_Situacao->Color = kVerde;
    } else if (situacao == "R") {
        Label_Aprovacao->Caption = "Reprovação";
        Panel_Situacao->Color = clRed;
    } else {
        Panel_Situacao->Color = kAzul;
    }
}

// The state block commits by itself; a failure after it leaves the new state stored and the old one on
// screen. A user without the update right changes no state.
void TF_Titulo_Receber_Novo_Detalhe::B_EnviarAprovacaoClick(Component*)
{
    Query& q = Titulo();
    // Pending edits are saved before the state changes, and the record is put back into edit
    // because the field assignments further down write to it.
    if (q.State() == DatasetState::Edit || q.State() == DatasetState::Insert) {
        if (U_TALVO::RegistroAlterado(&q))
            Grava();
        q.Edit();
    }
    // A title with a settlement date is refused in either direction.
    if (!q.FieldByName("DATA_BAIXA").IsNull()) {
        MessageDlg("Operação não permitida! O Título já foi baixado.", MsgDlgType::Error, mbOK);
        return;
    }
    const std::string situacao = q.FieldByName("SITUACAO_APROVACAO").AsString();
    // A request still waiting (N) cannot be taken back from here; the return direction serves
    // states such as A and R.
    if (situacao == "N") {
        MessageDlg("Existem Solicitações Pendentes de Aprovação para este Título! Aguarde passar pelo processo de "
                   "Aprovação para Reabrir e realizar novas alterações!.",
                   MsgDlgType::Error, mbOK);
        return;
    }
    if (NO_Update) {
        MessageDlg(U_Titulo_Receber_Novo_Detalhe::kSemDireitoAlterar, MsgDlgType::Error, mbOK);
        return;
    }
    // The direction comes from the button's caption, not from the field just read.
    const bool envia = B_EnviarAprovacao->Caption == kEnviar;
    const std::string pergunta = situacao == "A" ? "Título a Receber já Aprovado! Deseja Deseja remover a aprovação?"
                                                 : std::string("Deseja ") +
                                                       (envia ? "Enviar para Aprovação" : "Retornar para Edição") +
                                                       " o Título à Receber?";
    if (MessageDlg(pergunta, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    const double chave = q.FieldByName("CHAVE").AsFloat();
    try {
        Query bloco(nullptr, "Q_EnviaAprovacao", "Data_Base");
        // The approver and the approval date are cleared with the state change, whichever the
        // direction, so an earlier decision does not stay attached to the new state.
        bloco.SQL().AddStrings({"BEGIN",
                                "  UPDATE TALVO_FIN.TITULO_RECEBER SET SITUACAO_APROVACAO = :SITUACAO,",
                                "         DATA_APROVACAO = NULL, USUARIO_APROVACAO = NULL",
                                "   WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER;",
                                "  COMMIT;",
                                "END;"});
        bloco.ParamByName("SITUACAO").SetAsString(envia ? "N" : "P");
        bloco.ParamByName("SEQUENCIAL_TITULO_RECEBER").SetAsFloat(chave);
        bloco.ExecSQL();
        // Runs after the state is committed, and just for a send. If it throws, the screen updates
        // below are skipped.
        if (envia)
            Lista.GeraRelatorio(chave, platform::text::DateOf(U_TALVO::DataHoraServidor()), 1);
        B_EnviarAprovacao->Caption = envia ? kRetornar : kEnviar;
        B_EnviarAprovacao->Hint = envia ? kDicaRetornar : kDicaEnviar;
        // Repeats on the open record what the block stored, so the screen is right without
        // reopening the query. Sending a P title, for example, gives N, "Aguardando Aprovação", a
        // yellow panel and a button that now offers the return.
        q.FieldByName("SITUACAO_APROVACAO").SetAsString(envia ? "N" : "P");
        q.FieldByName("DESCRICAO_SITUACAO_APROVACAO").SetAsString(envia ? "Aguardando Aprovação" : "Pendente");
        q.FieldByName("USUARIO_APROVA").Clear();
        q.FieldByName("DATA_APROVA").Clear();
        q.FieldByName("SITUACAO_APROVA").SetAsString(envia ? "N" : "P");
        PintaSituacaoAprovacao();
        // Gets false after a send and true after a return, so editing follows the new state.
        HabilitaCamposTitulo(!envia);
    } catch (const std::exception& e) {
        // Reached by a failure in the block, in the report or in the screen updates alike, so this
        // message does not prove that the state was left unchanged.
        MessageDlg(std::string("Falha ao enviar o Título à Receber para Aprovação. Erro: ") + e.what(), MsgDlgType::Error,
                   mbOK);
    }
}
