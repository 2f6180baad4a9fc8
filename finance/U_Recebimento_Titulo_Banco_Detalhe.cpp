/*
 * Edits one work row of the settlement: its gross or net value, two increments, two discounts and
 * the account of each. The controls bind to the data source of F_Recebimento_Titulo, so that form
 * must exist before this one is built. Leaving an amount field recalculates gross or net,
 * whichever the radio buttons mark as derived. Saving recalculates once more, stores the sums,
 * checks the accounts and then posts the row. Closing within a settlement looks at Tag and the
 * return mode to decide whether to ask.
 */
#include "finance/U_Recebimento_Titulo_Banco_Detalhe.h"

#include "core/U_TALVO.h"
#include "finance/U_Recebimento_Titulo.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Controles.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::text::Variant;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::EscolhePesquisaGlobal;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::Campo;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::Posiciona;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::Rotulo;

ComponentRef<TF_Recebimento_Titulo_Banco_Detalhe> F_Recebimento_Titulo_Banco_Detalhe;

namespace U_Recebimento_Titulo_Banco_Detalhe {

// Solves net = gross + increments - discounts for the side that was not typed. With Bruto 100,
// Acrescimo1 5, Desconto1 2 and the rest 0, the first branch gives Liquido 103; starting from
// Liquido 103, the second branch gives Bruto 100 again. The struct comes in by value, so the
// caller's copy is not touched.
Valores Atualiza_Valor(Valores v, bool Bruto)
{
    if (Bruto)
        v.Liquido = v.Bruto + v.Acrescimo1 + v.Acrescimo2 - v.Desconto1 - v.Desconto2;
    else
        v.Bruto = v.Liquido - v.Acrescimo1 - v.Acrescimo2 + v.Desconto1 + v.Desconto2;
    return v;
}

// Walks the amounts in the order increment 1, increment 2, discount 1, discount 2, which both
// arrays and the message list must share. With amounts {0, 5, 3, 0} and no account filled in,
// index 0 passes because its amount is not above 0, and index 1 returns the message for Acréscimo
// 2; the discount at index 2 is not reached. The messages are static text, so the pointer stays
// valid and must not be freed.
const char* FaltaConta(const std::array<platform::text::Currency, 4>& Valores, const std::array<bool, 4>& ContaVazia)
{
    static const char* const mensagens[] = {"Falta Conta Acréscimo 1 !", "Falta Conta Acréscimo 2 !",
                                            "Falta Conta Desconto 1 !", "Falta Conta Desconto 2 !"};
    for (int i = 0; i < 4; ++i)
        if (Valores[i] > platform::text::Currency() && ContaVazia[i])
            return mensagens[i];
    return nullptr;
}

}

using namespace U_Recebimento_Titulo_Banco_Detalhe;

namespace {

// The permission switches of each amount: its account, then its value.
const char* const kPermiteConta[] = {"REC_ACRESCIMO1_PERMITE_CONTA", "REC_ACRESCIMO2_PERMITE_CONTA",
                                     "REC_DESCONTO1_PERMITE_CONTA", "REC_DESCONTO2_PERMITE_CONTA"};
// Same index order as kPermiteConta, Contas() and Valores(), so one loop counter addresses the
// switches and the controls of an amount.
const char* const kPermiteValor[] = {"REC_ACRESCIMO1_PERMITE_VALOR", "REC_ACRESCIMO2_PERMITE_VALOR",
                                     "REC_DESCONTO1_PERMITE_VALOR", "REC_DESCONTO2_PERMITE_VALOR"};

// A missing or null field counts as zero, so the sums also work on a row whose increments or
// discounts were never filled in.
platform::text::Currency Valor(const platform::db::Field* f)
{
    return !f || f->IsNull() ? platform::text::Currency() : f->AsCurrency();
}

platform::text::Currency Valor(DBEdit* e) { return Valor(e->DataLink.Field()); }

}

TF_Recebimento_Titulo_Banco_Detalhe::TF_Recebimento_Titulo_Banco_Detalhe(Component* AOwner, std::string AName)
    : TF_DetailGrid2(AOwner, std::move(AName))
{
    Caption = "Detalhes Recebimento Título";
    Width = 560;
    Height = 420;
    auto& ds = F_Recebimento_Titulo->DS_Recebimento_Titulo;
    // Puts a label 16 units above the field, names it after the field with L_ in front, and binds
    // the field to a column of the settlement's data source.
    auto campo = [&](const char* nome, const char* coluna, const char* rotulo, int left, int top, int width = 90) {
        Rotulo(*this, this, std::string("L_") + nome, rotulo, left, top - 16, width);
        return Campo(*this, this, nome, ds, coluna, left, top, width);
    };
    DBEdit_Especie = campo("DBEdit_Especie", "CODIGO_ESPECIE", "Espécie", 8, 56, 50);
    DBEdit_Numero = campo("DBEdit_Numero", "NUMERO_TITULO", "Título", 66, 56, 110);
    DBEdit_Vencimento = campo("DBEdit_Vencimento", "DATA_VENCIMENTO", "Vencimento", 184, 56);
    DBEdit_Valor = campo("DBEdit_Valor", "VALOR", "Valor", 282, 56);
    DBEdit_ValorAberto = campo("DBEdit_ValorAberto", "VALOR_ABERTO", "Valor em Aberto", 380, 56);
    for (DBEdit* e : {DBEdit_Especie, DBEdit_Numero, DBEdit_Vencimento, DBEdit_Valor, DBEdit_ValorAberto})
        e->ReadOnly = true;
    DBEdit_Data = campo("DBEdit_Data", "DATA", "Data", 8, 100);
    DBEdit_Data->Enabled = false;
    DBEdit_Data->Color = clBtnFace;
    RB_Bruto = new RadioButton(this, "RB_Bruto", this);
    RB_Bruto->Caption = "&Bruto";
    Posiciona(RB_Bruto, 110, 100, 70, 17);
    RB_Bruto->SetChecked(true);
    RB_Liquido = new RadioButton(this, "RB_Liquido", this);
    RB_Liquido->Caption = "&Líquido";
    Posiciona(RB_Liquido, 190, 100, 70, 17);
    // Both buttons share one handler, which tells them apart by the sender.
    for (RadioButton* r : {RB_Bruto, RB_Liquido})
        r->OnClick = [this](Component* s) { Verifica_Opcao(s); };
    DBEdit1 = campo("DBEdit1", "VALOR_BRUTO", "Bruto", 8, 144);
    DBEdit6 = campo("DBEdit6", "VALOR_LIQUIDO", "Líquido", 106, 144);
    const char* const valores[] = {"ACRESCIMO1", "ACRESCIMO2", "DESCONTO1", "DESCONTO2"};
    const char* const contas[] = {"CONTA_CA1", "CONTA_CA2", "CONTA_CD1", "CONTA_CD2"};
    const char* const rotulos[] = {"Acréscimo 1", "Acréscimo 2", "Desconto 1", "Desconto 2"};
    const char* const botoes[] = {"b_ca1", "b_ca2", "b_cd1", "b_cd2"};
    DBEdit* edits[8];
    // Row i pairs an amount with its account: DBEdit7 to DBEdit10 take the amounts, DBEdit11 to
    // DBEdit14 the accounts. For i = 2 that is DBEdit9 on DESCONTO1 and DBEdit13 on CONTA_CD1, at
    // top 268. The handlers capture i by value because the loop variable is gone when they run.
    for (int i = 0; i < 4; ++i) {
        const int top = 188 + i * 40;
        edits[i] = campo(("DBEdit" + std::to_string(7 + i)).c_str(), valores[i], rotulos[i], 8, top);
        edits[4 + i] = campo(("DBEdit" + std::to_string(11 + i)).c_str(), contas[i], "Conta", 106, top);
        b_contas[i] = U_Titulo_Pagar_Detalhe_Modalidade::Controles::Botao(*this, this, botoes[i], "...", 204, top);
        b_contas[i]->Width = 22;
        b_contas[i]->OnClick = [this, i](Component*) { ContaClick(i); };
        L_Contas[i] = Rotulo(*this, this, std::string("L_") + contas[i], "", 232, top + 4, 300);
        edits[4 + i]->OnExit = [this, i](Component*) { ContaExit(i); };
        U_Titulo_Pagar_Detalhe_Modalidade::Controles::PesquisaPorF3(edits[4 + i], b_contas[i]);
    }
    // These members must be set before an exit or click handler runs, since Contas() and Valores()
    // read them and not the local array.
    DBEdit7 = edits[0];
    DBEdit8 = edits[1];
    DBEdit9 = edits[2];
    DBEdit10 = edits[3];
    DBEdit11 = edits[4];
    DBEdit12 = edits[5];
    DBEdit13 = edits[6];
    DBEdit14 = edits[7];
    // The account fields are left out: they already have ContaExit as their exit handler and do
    // not affect the totals.
    for (DBEdit* e : {DBEdit1, DBEdit6, DBEdit7, DBEdit8, DBEdit9, DBEdit10})
        e->OnExit = [this](Component*) { Atualiza_Valor(); };
    Rotulo(*this, this, "L_Observacao", "Observações", 8, 348, 100);
    DBMemo_Observacao = new DBMemo(this, "DBMemo_Observacao", this);
    Posiciona(DBMemo_Observacao, 8, 364, 530, 40);
    DBMemo_Observacao->DataLink.SetDataSource(&ds);
    DBMemo_Observacao->DataLink.SetFieldName("OBSERVACAO");
    Label_Devolucao = Rotulo(*this, this, "Label_Devolucao", kSomenteLeitura, 270, 100, 270);
    Label_Devolucao->Visible = false;
    B_Sair->OnClick = [this](Component* s) { B_SairClick(s); };
}

// Removes the child controls while the members of this class still exist.
TF_Recebimento_Titulo_Banco_Detalhe::~TF_Recebimento_Titulo_Banco_Detalhe() { DestroyComponents(); }

bool TF_Recebimento_Titulo_Banco_Detalhe::Devolucao() const { return F_Recebimento_Titulo->devolucao; }

// Matches the local company and the companies that talvo_fis.filial ties to it. The outer
// parentheses matter: ContaClick appends an AND, which would otherwise bind to the second half of
// the OR alone. The format "0" puts the company code into the SQL as plain digits, without
// decimals.
std::string TF_Recebimento_Titulo_Banco_Detalhe::CondicaoEmpresa() const
{
    const std::string local = platform::text::FormatFloat("0", F_Recebimento_Titulo->EmpresaLocal().AsFloat());
    return "((codigo_empresa = " + local +
           ") OR (codigo_empresa IN (SELECT e.codigo_empresa FROM talvo_fis.filial e WHERE e.codigo_empresa_filial = " +
           local + ")))";
}

void TF_Recebimento_Titulo_Banco_Detalhe::FormShow(Component* Sender)
{
    // An earlier showing may have left the net field disabled by Verifica_Opcao. It is enabled
    // while the base form is shown and gets its final state from Verifica_Opcao right after.
    DBEdit6->Enabled = true;
    FirstTabField = DBEdit_Data->Enabled ? static_cast<Control*>(DBEdit_Data)
                    : RB_Bruto->Checked() ? static_cast<Control*>(DBEdit1)
                                          : static_cast<Control*>(DBEdit6);
    TF_DetailGrid2::FormShow(Sender);
    B_Novo->Enabled = false;
    Verifica_Opcao(RB_Bruto->Checked() ? RB_Bruto : RB_Liquido);
    const auto parametros = U_TALVO::RetornaRegistro(
        "TALVO_FIN.PARAMETROS",
        "REC_ACRESCIMO1_PERMITE_CONTA, REC_ACRESCIMO2_PERMITE_CONTA, REC_DESCONTO1_PERMITE_CONTA, "
        "REC_DESCONTO2_PERMITE_CONTA, REC_ACRESCIMO1_PERMITE_VALOR, REC_ACRESCIMO2_PERMITE_VALOR, "
        "REC_DESCONTO1_PERMITE_VALOR, REC_DESCONTO2_PERMITE_VALOR",
        "CODIGO_EMPRESA", "", F_Recebimento_Titulo->EmpresaLocal());
    // A switch is on when its text is exactly "1". A company without a PARAMETROS row therefore
    // gets all account and value fields disabled.
    const auto ligado = [&parametros](const char* coluna) {
        return parametros && parametros->ParamByName(coluna).AsString() == "1";
    };
    for (int i = 0; i < 4; ++i) {
        const bool conta = ligado(kPermiteConta[i]);
        Contas()[i]->Enabled = conta;
        Contas()[i]->Color = conta ? clWindow : clBtnFace;
        b_contas[i]->Enabled = conta;
        Valores()[i]->Enabled = ligado(kPermiteValor[i]);
        // Refreshes the description, which may still belong to the row shown before.
        ContaExit(i);
    }
    // In return mode the settlement follows the proposal: what is typed here would be dropped.
    const bool devolucao = Devolucao();
    Label_Devolucao->Visible = devolucao;
    if (devolucao)
        for (DBEdit* e : {DBEdit1, DBEdit6, DBEdit7, DBEdit8, DBEdit9, DBEdit10, DBEdit11, DBEdit12, DBEdit13, DBEdit14})
            e->ReadOnly = true;
}

// A sender other than the two buttons keeps the current choice. The typed side is opened and the
// derived side closed, so the user cannot enter two values that contradict each other. No amount
// changes here; the next Atualiza_Valor follows the new choice.
void TF_Recebimento_Titulo_Banco_Detalhe::Verifica_Opcao(Component* Sender)
{
    const bool bruto = Sender == RB_Bruto ? true : Sender == RB_Liquido ? false : RB_Bruto->Checked();
    if (Sender == RB_Bruto || Sender == RB_Liquido) {
        RB_Bruto->SetChecked(bruto);
        RB_Liquido->SetChecked(!bruto);
    }
    DBEdit1->Enabled = bruto;
    DBEdit1->Color = bruto ? clWindow : clMenu;
    DBEdit6->Enabled = !bruto;
    DBEdit6->Color = bruto ? clMenu : clWindow;
}

void TF_Recebimento_Titulo_Banco_Detalhe::Atualiza_Valor()
{
    // Leaving a field while merely browsing must not try to write to a row that is not being
    // edited.
    if (!MainTable || !C_DetailGrid2::EmEdicao(MainTable))
        return;
    U_Recebimento_Titulo_Banco_Detalhe::Valores v{Valor(DBEdit1), Valor(DBEdit6), Valor(DBEdit7), Valor(DBEdit8), Valor(DBEdit9), Valor(DBEdit10)};
    v = U_Recebimento_Titulo_Banco_Detalhe::Atualiza_Valor(v, RB_Bruto->Checked());
    // Both sides are written back, though one is derived: the typed one keeps its value, and a
    // null is stored as 0.
    MainTable->FieldByName("VALOR_BRUTO").SetAsCurrency(v.Bruto);
    MainTable->FieldByName("VALOR_LIQUIDO").SetAsCurrency(v.Liquido);
}

// Shows the description beside the account field. An empty field clears the label without a
// lookup.
void TF_Recebimento_Titulo_Banco_Detalhe::ContaExit(int Indice)
{
    const auto* campo = Contas()[Indice]->DataLink.Field();
    L_Contas[Indice]->Caption =
        !campo || campo->IsNull()
            ? ""
            : platform::text::VarToStr(U_TALVO::RetornaCampo("TALVO_FIS.Conta_Contabil", "Descricao", "Conta", CondicaoEmpresa(), campo->AsVariant()));
}

// Searches among the same companies as ContaExit, so a picked account can also be described by it.
void TF_Recebimento_Titulo_Banco_Detalhe::ContaClick(int Indice)
{
    const Variant escolhido = EscolhePesquisaGlobal(
        {"SELECT DESCRICAO, CONTA \"Conta Contábil\" FROM TALVO_FIS.Conta_Contabil",
         " WHERE " + CondicaoEmpresa(),
         "   AND UPPER(DESCRICAO) LIKE UPPER(:WordSearch) ORDER BY DESCRICAO"},
        2, true);
    if (escolhido.IsNull() || !MainTable)
        return;
    // The column comes from the edit itself, so index 0 writes CONTA_CA1. Setting the field from
    // code does not leave the edit, hence the explicit ContaExit afterwards.
    MainTable->FieldByName(Contas()[Indice]->DataLink.FieldName()).SetValue(escolhido);
    ContaExit(Indice);
}

void TF_Recebimento_Titulo_Banco_Detalhe::Grava()
{
    // Outside a settlement the base class does the saving.
    if (!F_Recebimento_Titulo->EmLiquidacao()) {
        TF_DetailGrid2::Grava();
        return;
    }
    // The proposals live in the settlement form only: posting keeps the row there.
    ExecutaOnExit();
    MainTable->Post();
}

// Closes with mrOk once the row passes the account check. The sums go into ACRESCIMOS and
// DESCONTOS before that check, so after a refusal they are already in the row; the dialog stays
// open because ModalResult is not set.
void TF_Recebimento_Titulo_Banco_Detalhe::B_GravaClick(Component*)
{
    ExecutaOnExit();
    Atualiza_Valor();
    auto& m = *MainTable;
    const auto numero = [&m](const char* c) { return Valor(&m.FieldByName(c)); };
    m.FieldByName("ACRESCIMOS").SetAsCurrency(numero("ACRESCIMO1") + numero("ACRESCIMO2"));
    m.FieldByName("DESCONTOS").SetAsCurrency(numero("DESCONTO1") + numero("DESCONTO2"));
    std::array<bool, 4> vazia{};
    // An account of "0" counts as missing, just like blank text.
    for (int i = 0; i < 4; ++i)
        vazia[i] = platform::text::Trim(Contas()[i]->Text()).empty() || platform::text::Trim(Contas()[i]->Text()) == "0";
    if (const char* falta =
            FaltaConta({numero("ACRESCIMO1"), numero("ACRESCIMO2"), numero("DESCONTO1"), numero("DESCONTO2")}, vazia)) {
        MessageDlg(falta, MsgDlgType::Error, mbOK);
        return;
    }
    // In return mode nothing is posted. Within a settlement, FormClose then cancels the pending
    // edit without asking.
    if (!Devolucao())
        Grava();
    Tag = 1;
    ModalResult = mrOk;
}

// Tag 0 marks leaving without the save button, so within a settlement FormClose asks about a row
// still being edited, unless in return mode.
void TF_Recebimento_Titulo_Banco_Detalhe::B_SairClick(Component*)
{
    ExecutaOnExit();
    Atualiza_Valor();
    Tag = 0;
    Close();
}

void TF_Recebimento_Titulo_Banco_Detalhe::FormClose(Component* Sender, CloseAction& Action)
{
    if (!F_Recebimento_Titulo->EmLiquidacao()) {
        TF_DetailGrid2::FormClose(Sender, Action);
        return;
    }
    // Only the row being edited is at stake: the other proposals of the settlement stay.
    if (!C_DetailGrid2::EmEdicao(MainTable))
        return;
    // The question is skipped, as if answered with no, in return mode and after B_GravaClick has
    // set Tag to 1. Otherwise cancel keeps the form open, yes posts the row, and any other answer
    // drops the edit.
    const int resposta = Devolucao() || Tag == 1
                             ? mrNo
                             : MessageDlg(C_DetailGrid2::kPerguntaGravar, MsgDlgType::Confirmation, mbYesNoCancel);
    if (resposta == mrCancel)
        Action = CloseAction::None;
    else if (resposta == mrYes)
        Grava();
    else
        MainTable->Cancel();
}
