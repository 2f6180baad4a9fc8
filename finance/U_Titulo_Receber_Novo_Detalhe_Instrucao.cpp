/*
 * Edits one collection instruction of a receivable title and, on a new one, checks the code and
 * adapts the complement field to it. The code is either typed, and checked when its field loses
 * focus, or picked with the search button, which stores the choice and runs the same check. That
 * check reads the instruction through LeInstrucaoVisivel, lets PreparaComplemento set up the
 * complement and then copies the description. FormShow decides what can be edited from two states,
 * that of the instruction row and that of the title.
 */
#include "finance/U_Titulo_Receber_Novo_Detalhe_Instrucao.h"

#include "core/U_TALVO.h"
#include "finance/U_Instrucao_Titulo.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Controles.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::EscolhePesquisaGlobal;
namespace Controles = U_Titulo_Pagar_Detalhe_Modalidade::Controles;

ComponentRef<TF_Titulo_Receber_Novo_Detalhe_Instrucao> F_Titulo_Receber_Novo_Detalhe_Instrucao;

namespace U_Titulo_Receber_Novo_Detalhe_Instrucao {

// Returns the query already open and owned by the caller. It is empty for an unknown code and also
// for one not marked visible, so callers cannot tell the two apart. A null COMPLEMENTO reads as 0,
// which PreparaComplemento treats as taking no complement.
std::unique_ptr<Query> LeInstrucaoVisivel(const Variant& Codigo)
{
    auto q = std::make_unique<Query>("Q_InstrucaoVisivel", "Data_Base");
    q->SQL().AddStrings({"SELECT TIPO_COMPLEMENTO, DESCRICAO, NVL(COMPLEMENTO, 0) COMPLEMENTO, CAMPO_MODIFICACAO,",
                         "       TALVO_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(CODIGO_INSTRUCAO_COBRANCA) PERMISSAO",
                         "  FROM TALVO_FIN.INSTRUCAO_COBRANCA",
                         " WHERE CODIGO_INSTRUCAO_COBRANCA = :CODIGO AND VISIVEL_TITULO_RECEBER = 1"});
    q->ParamByName("CODIGO").SetValue(Codigo);
    q->Open();
    return q;
}

}

using namespace U_Titulo_Receber_Novo_Detalhe_Instrucao;

TF_Titulo_Receber_Novo_Detalhe_Instrucao::TF_Titulo_Receber_Novo_Detalhe_Instrucao(
    Component* AOwner, platform::db::DataSource& DS_Instrucao, Query& ATitulo, std::string AName)
    : TF_DetailGrid2(AOwner, std::move(AName)), Titulo(ATitulo)
{
    Caption = "Detalhes Instrução";
    Width = 520;
    Height = 300;
    Controles::Rotulo(*this, this, "Label_Data", "Data", 8, 44, 90);
    DBE_Data = Controles::Campo(*this, this, "DBE_Data", DS_Instrucao, "DATA", 8, 60, 90);
    Controles::Rotulo(*this, this, "Label_Codigo", "Instrução", 106, 44, 90);
    DBE_Codigo = Controles::Campo(*this, this, "DBE_Codigo", DS_Instrucao, "CODIGO_INSTRUCAO_COBRANCA", 106, 60, 70);
    DBE_Codigo->OnExit = [this](Component* s) { DBE_CodigoExit(s); };
    b_instrucao = Controles::Botao(*this, this, "b_instrucao", "...", 178, 60);
    b_instrucao->Width = 22;
    b_instrucao->OnClick = [this](Component* s) { b_instrucaoClick(s); };
    Controles::PesquisaPorF3(DBE_Codigo, b_instrucao);
    DBE_Descricao = Controles::Campo(*this, this, "DBE_Descricao", DS_Instrucao, "DESCRICAO", 204, 60, 300);
    DBE_Descricao->ReadOnly = true;
    DBE_Descricao->TabStop = false;
    Controles::Rotulo(*this, this, "Label_Complemento", "Complemento", 8, 88, 90);
    DBE_Complemento = Controles::Campo(*this, this, "DBE_Complemento", DS_Instrucao, "COMPLEMENTO", 8, 104, 200);
    Controles::Rotulo(*this, this, "Label_Observacao", "Observação", 8, 132, 90);
    DBM_Observacao = Controles::Posiciona(new DBMemo(this, "DBM_Observacao", this), 8, 148, 496, 100);
    DBM_Observacao->SetDataSource(&DS_Instrucao);
    DBM_Observacao->SetDataField("OBSERVACAO");
    DBM_Observacao->MaxLength = 1024;
    FirstTabField = DBE_Data;
}

// The child controls are destroyed while this class's own members still exist, since their
// handlers call back into it.
TF_Titulo_Receber_Novo_Detalhe_Instrucao::~TF_Titulo_Receber_Novo_Detalhe_Instrucao() { DestroyComponents(); }

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::FormShow(Component* Sender)
{
    FirstTabField = DBE_Data;
    TF_DetailGrid2::FormShow(Sender);
    // Only the observation of an instruction already given can change.
    const bool nova = MainTable && MainTable->State() == DatasetState::Insert;
    for (Control* c : std::initializer_list<Control*>{DBE_Data, DBE_Codigo, DBE_Complemento, DBE_Descricao, b_instrucao})
        c->Enabled = nova;
    // While the title itself is still being inserted, the instruction is dated by the server's
    // clock, not the workstation's, and the time of day is cut off.
    if (Titulo.State() == DatasetState::Insert)
        MainTable->FieldByName("DATA").SetValue(Variant(platform::text::DateOf(U_TALVO::DataHoraServidor())));
    // Has to follow the loop above, which enables the date for a new row and would undo this lock.
    if (Titulo.State() == DatasetState::Insert || Titulo.State() == DatasetState::Edit)
        DBE_Data->Enabled = false;
    // The code field is disabled for an instruction already given, and a disabled control cannot
    // take focus.
    if (DBE_Codigo->CanFocus())
        DBE_Codigo->SetFocus();
}

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::B_NovoClick(Component* Sender)
{
    if (DBE_Codigo->CanFocus())
        DBE_Codigo->SetFocus();
    TF_DetailGrid2::B_NovoClick(Sender);
}

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::DBE_CodigoExit(Component*)
{
    // Only a row being inserted is checked; leaving the field on a saved instruction must not
    // rewrite its complement and description.
    if (!MainTable || MainTable->State() != DatasetState::Insert)
        return;
    auto& linha = *MainTable;
    const Variant codigo = linha.FieldByName("CODIGO_INSTRUCAO_COBRANCA").AsVariant();
    // With no code there is nothing to look up, so a complement left from an earlier code is
    // removed.
    if (codigo.IsNull()) {
        linha.FieldByName("COMPLEMENTO").Clear();
        return;
    }
    auto instrucao = LeInstrucaoVisivel(codigo);
    if (instrucao->IsEmpty()) {
        MessageDlg(kInstrucaoInvalida, MsgDlgType::Error, mbOK);
        if (DBE_Codigo->CanFocus())
            DBE_Codigo->SetFocus();
        return;
    }
    if (instrucao->FieldByName("PERMISSAO").AsFloat() == 0) {
        MessageDlg(U_Instrucao_Titulo::MensagemPermissao(U_TALVO::UsuarioAtual(),
                                                         instrucao->FieldByName("DESCRICAO").AsString()),
                   MsgDlgType::Information, mbOK);
        return;
    }
    PreparaComplemento(*instrucao);
    linha.FieldByName("DESCRICAO").SetValue(instrucao->FieldByName("DESCRICAO").AsVariant());
}

// Resets the mask and the read-only flag first, because a previous code may have set them: going
// from a kind "D" code to one with free text would otherwise keep the date mask. An instruction
// that takes no complement gets "." and a disabled field in the menu color. Kind "V" also gets
// ".", but its field stays enabled and read-only. Other kinds are left for the user to type.
void TF_Titulo_Receber_Novo_Detalhe_Instrucao::PreparaComplemento(Query& Instrucao)
{
    auto& complemento = MainTable->FieldByName("COMPLEMENTO");
    DBE_Complemento->EditMask.clear();
    DBE_Complemento->ReadOnly = false;
    const bool toma = Instrucao.FieldByName("COMPLEMENTO").AsFloat() == 1;
    DBE_Complemento->Enabled = toma;
    DBE_Complemento->Color = toma ? clWindow : clMenu;
    if (!toma) {
        complemento.SetAsString(".");
        return;
    }
    const std::string tipo = Instrucao.FieldByName("TIPO_COMPLEMENTO").AsString();
    if (tipo == "D")
        DBE_Complemento->EditMask = kMascaraData;
    if (tipo == "V") {
        complemento.SetAsString(".");
        DBE_Complemento->ReadOnly = true;
    }
}

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::b_instrucaoClick(Component*)
{
    // The search offers visible instructions that the user is permitted to give, the same two
    // conditions DBE_CodigoExit tests for a typed code.
    const Variant escolhido = EscolhePesquisaGlobal(
        {"SELECT UPPER(DESCRICAO) \"Descrição\", CODIGO_INSTRUCAO_COBRANCA \"Código\" FROM TALVO_FIN.INSTRUCAO_COBRANCA",
         " WHERE VISIVEL_TITULO_RECEBER = 1",
         "   AND TALVO_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(CODIGO_INSTRUCAO_COBRANCA) = 1",
         "   AND UPPER(DESCRICAO) LIKE UPPER(:WordSearch)",
         " ORDER BY 1"},
        2, true);
    if (escolhido.IsNull())
        return;
    MainTable->FieldByName("CODIGO_INSTRUCAO_COBRANCA").SetValue(escolhido);
    // Storing the value from code does not make the field lose focus, so OnExit is not raised and
    // the check has to be called directly.
    DBE_CodigoExit(DBE_Codigo);
}
