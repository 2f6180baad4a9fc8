/*
 * Lets the user edit one row of a bank's statement-history table and checks that its credit and
 * debit history codes exist and are of the right kind. The constructor builds the controls
 * unbound, and Liga then ties the data-aware ones to the caller's data source, while the handlers
 * work on MainTable. A code can be typed or picked in a search, and both ways end in
 * HistoricoExit, which asks ConfereHistorico and stores the description in the row beside the
 * code.
 */
#include "finance/U_Banco_Detalhe_Extrato_Bancario.h"

#include "core/U_TALVO.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Controles.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

using namespace platform::ui;
using platform::text::Variant;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::EscolhePesquisaGlobal;

namespace U_Banco_Detalhe_Extrato_Bancario {

// Works in two steps, existence first and kind second, so the message names the first reason that
// applies. Descricao is written only on success and keeps its old content after a refusal. For
// example, a code whose movement kind has TIPO 'D', checked with Tipo 'C', returns the "não é do
// tipo 'Crédito'" text.
std::string ConfereHistorico(const std::string& Codigo, char Tipo, std::string& Descricao)
{
    const Variant descricao =
        U_TALVO::RetornaCampo("TALVO_FIN.HISTORICO_BANCARIO", "DESCRICAO", "CODIGO_HISTORICO_BANCARIO", "", Variant(Codigo));
    // A null description is taken as a code that does not exist.
    if (descricao.IsNull())
        return "Histórico Bancário Inexistente.";
    platform::db::Query especie("Q_Especie", "Data_Base");
    especie.SQL().Add("SELECT E.TIPO FROM TALVO_FIN.HISTORICO_BANCARIO H, TALVO_FIN.ESPECIE_MOVIMENTO E");
    especie.SQL().Add(" WHERE E.CODIGO_ESPECIE_MOVIMENTO = H.CODIGO_ESPECIE_MOVIMENTO");
    especie.SQL().Add("   AND H.CODIGO_HISTORICO_BANCARIO = :CODIGO");
    especie.ParamByName("CODIGO").SetValue(Variant(Codigo));
    especie.Open();
    // The join gives no row when the history has no matching movement kind, and that is refused
    // like a wrong kind. Any Tipo other than 'C' gets the debit message.
    if (especie.IsEmpty() || especie.FieldByName("TIPO").AsString() != std::string(1, Tipo))
        return Tipo == 'C' ? "Histórico Bancário não é do tipo 'Crédito'." : "Histórico Bancário não é do tipo 'Débito'.";
    Descricao = descricao.AsString();
    return {};
}

}

namespace {

// A data edit with its caption beside it.
DBEdit* CriaEdit(Form& form, const std::string& name, const std::string& legenda)
{
    auto* rotulo = new Label(&form, "L_" + name, &form);
    rotulo->Caption = legenda;
    auto* edit = new DBEdit(&form, name, &form);
    edit->TabStop = true;
    return edit;
}

DBText* CriaDescricao(Form& form, const std::string& name)
{
    auto* texto = new DBText(&form, name, &form);
    texto->Font.Bold = true;
    texto->Font.Color = clNavy;
    return texto;
}

}

TF_Banco_Detalhe_Extrato_Bancario::TF_Banco_Detalhe_Extrato_Bancario(Component* AOwner)
    : TF_DetailGrid2(AOwner, "F_Banco_Detalhe_Extrato_Bancario")
{
    Caption = "Banco Extrato Bancário";
    RG_FormaBusca = new RadioGroup(this, "RG_FormaBusca", this);
    RG_FormaBusca->Caption = "Forma Busca";
    RG_FormaBusca->Items = {"Texto Exato", "Texto Iniciado Por"};
    // The radio group is not data-bound, so its index is copied into the field by hand: 0 for
    // "Texto Exato", 1 for "Texto Iniciado Por". Reordering the items would change the meaning of
    // stored rows. An index of -1, with nothing selected, is not written.
    RG_FormaBusca->OnClick = [this](Component*) {
        if (C_DetailGrid2::EmEdicao(MainTable) && RG_FormaBusca->ItemIndex() >= 0)
            MainTable->FieldByName("FORMA_BUSCA_HIST_BANCARIO").SetAsInteger(RG_FormaBusca->ItemIndex());
    };
    DBEdit_Descricao = CriaEdit(*this, "DBEdit_Descricao", "Descrição");
    DBEdit_Descricao->CharCase = EditCharCase::UpperCase;
    DBEdit_Credito = CriaEdit(*this, "DBEdit_Credito", "Histórico Bancário Crédito");
    B_Credito = new Button(this, "B_Credito", this);
    DBText_Credito = CriaDescricao(*this, "DBText_Credito");
    DBEdit_Debito = CriaEdit(*this, "DBEdit_Debito", "Histórico Bancário Débito");
    B_Debito = new Button(this, "B_Debito", this);
    DBText_Debito = CriaDescricao(*this, "DBText_Debito");
    const struct {
        Button* botao;
        DBEdit* edit;
        const char* campo;
        char tipo;
    } pesquisas[] = {{B_Credito, DBEdit_Credito, "CODIGO_HISTORICO_BANCARIO", 'C'},
                     {B_Debito, DBEdit_Debito, "CODIGO_HISTORICO_BANCARIO_DEB", 'D'}};
    for (const auto& p : pesquisas) {
        p.botao->Caption = "...";
        // The lambdas copy p, because the array it comes from is gone once the constructor
        // returns.
        p.botao->OnClick = [this, p](Component*) { PesquisaHistorico(p.edit, p.campo, p.tipo); };
        p.edit->OnKeyDown = [this, p](Component*, int& Key, ShiftState) {
            if (Key == VK_F3)
                PesquisaHistorico(p.edit, p.campo, p.tipo);
        };
    }
    DBCheckBox_Atualiza = new DBCheckBox(this, "DBCheckBox_Atualiza", this);
    DBCheckBox_Atualiza->Caption = "Atualiza Extrato";
    DBCheckBox_Atualiza->ValueChecked = "1";
    DBCheckBox_Atualiza->ValueUnchecked = "0";
    // These handlers also run from PesquisaHistorico, which calls OnExit directly, so both edits
    // must have one assigned.
    DBEdit_Credito->OnExit = [this](Component*) {
        HistoricoExit(DBEdit_Credito, "CODIGO_HISTORICO_BANCARIO", "DESC_HIST_CRE", 'C');
    };
    DBEdit_Debito->OnExit = [this](Component*) {
        HistoricoExit(DBEdit_Debito, "CODIGO_HISTORICO_BANCARIO_DEB", "DESC_HIST_DEB", 'D');
    };
    FirstTabField = DBEdit_Descricao;
}

// Until this runs the edits, texts and check box have no field to show or write. RG_FormaBusca is
// left out because FormShow and its OnClick carry its value.
void TF_Banco_Detalhe_Extrato_Bancario::Liga(platform::db::DataSource& DS_HistConcBanco)
{
    const std::pair<DBEdit*, const char*> edits[] = {{DBEdit_Descricao, "HISTORICO_CORRESPONDENTE"},
                                                     {DBEdit_Credito, "CODIGO_HISTORICO_BANCARIO"},
                                                     {DBEdit_Debito, "CODIGO_HISTORICO_BANCARIO_DEB"}};
    for (const auto& [edit, campo] : edits) {
        edit->SetDataSource(&DS_HistConcBanco);
        edit->SetDataField(campo);
    }
    DBText_Credito->SetDataSource(&DS_HistConcBanco);
    DBText_Credito->SetDataField("DESC_HIST_CRE");
    DBText_Debito->SetDataSource(&DS_HistConcBanco);
    DBText_Debito->SetDataField("DESC_HIST_DEB");
    DBCheckBox_Atualiza->SetDataSource(&DS_HistConcBanco);
    DBCheckBox_Atualiza->SetDataField("ATUALIZA_EXTRATO");
}

void TF_Banco_Detalhe_Extrato_Bancario::FormShow(Component* Sender)
{
    TF_DetailGrid2::FormShow(Sender);
    RG_FormaBusca->SetItemIndex(MainTable->FieldByName("FORMA_BUSCA_HIST_BANCARIO").AsInteger());
    if (DBEdit_Descricao->CanFocus())
        DBEdit_Descricao->SetFocus();
}

void TF_Banco_Detalhe_Extrato_Bancario::B_NovoClick(Component* Sender)
{
    TF_DetailGrid2::B_NovoClick(Sender);
    if (DBEdit_Descricao->CanFocus())
        DBEdit_Descricao->SetFocus();
}

// The description is a field of the same row, so it has to follow the code: an emptied code clears
// it, and an accepted one replaces it.
void TF_Banco_Detalhe_Extrato_Bancario::HistoricoExit(DBEdit* Edit, const char* Campo, const char* Descricao, char Tipo)
{
    const std::string codigo = MainTable->FieldByName(Campo).AsString();
    if (codigo.empty()) {
        MainTable->FieldByName(Descricao).Clear();
        return;
    }
    std::string descricao;
    const std::string recusa = U_Banco_Detalhe_Extrato_Bancario::ConfereHistorico(codigo, Tipo, descricao);
    if (!recusa.empty()) {
        MessageDlg(recusa, MsgDlgType::Information, mbOK);
        // The focus goes back to the refused edit before Abort, which ends the handler, so the
        // description field is not overwritten with an empty text.
        Edit->SetFocus();
        Abort();
    }
    MainTable->FieldByName(Descricao).SetAsString(descricao);
}

void TF_Banco_Detalhe_Extrato_Bancario::PesquisaHistorico(DBEdit* Edit, const char* Campo, char Tipo)
{
    Edit->SetFocus();
    // The :TIPO parameter limits the list to the kind this field accepts, so the codes offered
    // match the kind test in ConfereHistorico.
    const Variant escolhido = EscolhePesquisaGlobal(
        {"SELECT H.DESCRICAO \"Descrição\", H.CODIGO_HISTORICO_BANCARIO \"Código\"",
         "  FROM TALVO_FIN.HISTORICO_BANCARIO H",
         "  JOIN TALVO_FIN.ESPECIE_MOVIMENTO E ON E.CODIGO_ESPECIE_MOVIMENTO = H.CODIGO_ESPECIE_MOVIMENTO",
         " WHERE E.TIPO = :TIPO AND UPPER(H.DESCRICAO) LIKE :WordSearch"},
        2, true, {{"TIPO", Variant(std::string(1, Tipo))}});
    if (escolhido.IsNull())
        return;
    // A null choice has already returned, so the row is put into edit only when there is a code to
    // store.
    if (!C_DetailGrid2::EmEdicao(MainTable))
        MainTable->Edit();
    MainTable->FieldByName(Campo).SetValue(escolhido);
    // Setting the field from code does not leave the edit, so the exit handler is called here to
    // check the code and fill in the description.
    Edit->OnExit(Edit);
}
