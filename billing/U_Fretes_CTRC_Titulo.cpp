/*
 * Runs the dialog that collects the data of a payable and a receivable title for a freight bill.
 * On opening it proposes codes from the company's parameters, replaces them with those fixed by
 * the bill's cargo nature, then runs its own exit handlers to look up the descriptions. The same
 * handlers serve typed and searched codes. With the unified chart of accounts, the account on each
 * side also decides whether its cost object can be edited. Nothing is saved here: confirming
 * copies the boxes into fields of the list, and cancelling leaves those fields alone.
 */
#include "billing/U_Fretes_CTRC_Titulo.h"

#include "billing/U_DistribuicaoZidovuve.h"
#include "billing/U_Fretes_CTRC.h"
#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Keys.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"

#include <memory>
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::text::Variant;

ComponentRef<TF_Fretes_CTRC_Titulo> F_Fretes_CTRC_Titulo;

// Creates the controls, connects the handlers and loads the SQL texts, but opens no query; the
// data arrives in FormShow. The SQL is added once here, so each later opening needs only new
// parameters.
TF_Fretes_CTRC_Titulo::TF_Fretes_CTRC_Titulo(Component* AOwner, TF_Fretes_CTRC& Lista, std::string AName)
    : TFilter(AOwner, std::move(AName)), lista_(Lista)
{
    Caption = "Informações para o Título";
    // Both panels are 190 high. The first starts at 40 and ends at 230, the second starts at 236
    // and ends at 426, within the form's height of 470.
    auto grupo = [this](const char* nome, const char* legenda, int topo) {
        auto* g = new GroupBox(this, nome, this);
        g->Caption = legenda;
        U_DistribuicaoZidovuve::Posiciona(g, 8, topo, 520, 190);
        return g;
    };
    auto rotulo = [this](Control* pai, const char* nome, const char* texto, int esquerda, int topo, int largura) {
        auto* l = new Label(this, nome, pai);
        l->Caption = texto;
        U_DistribuicaoZidovuve::Posiciona(l, esquerda, topo, largura, 13);
        return l;
    };
    auto edicao = [this](Control* pai, const char* nome, int esquerda, int topo, int largura) {
        auto* e = new Edit(this, nome, pai);
        e->TabStop = true;
        U_DistribuicaoZidovuve::Posiciona(e, esquerda, topo, largura, 21);
        return e;
    };
    Panel1 = grupo("Panel1", "Título a Pagar", 40);
    rotulo(Panel1, "Label1", "Objeto de Custo", 8, 20, 100);
    Edit1 = edicao(Panel1, "Edit1", 8, 36, 80);
    lblEdit1 = rotulo(Panel1, "lblEdit1", "", 94, 40, 300);
    rotulo(Panel1, "Label2", "Observação", 8, 62, 100);
    Memo1 = new Memo(this, "Memo1", Panel1);
    Memo1->MaxLength = 1024;
    U_DistribuicaoZidovuve::Posiciona(Memo1, 8, 78, 500, 50);
    // This label is kept in a member because FormShow hides it together with its date.
    // lblContaReceber is kept too, since its caption changes with the chart of accounts. The other
    // fixed captions need no member.
    lblVencimentoPagar = rotulo(Panel1, "Label3", "Vencimento", 8, 134, 100);
    Vencimento_Pagar = new DateEdit(this, "Vencimento_Pagar", Panel1);
    U_DistribuicaoZidovuve::Posiciona(Vencimento_Pagar, 8, 150, 90, 21);
    rotulo(Panel1, "Label4", "Empenho", 110, 134, 100);
    Edit5 = edicao(Panel1, "Edit5", 110, 150, 80);
    lblEdit5 = rotulo(Panel1, "lblEdit5", "", 196, 154, 300);

    Panel2 = grupo("Panel2", "Título a Receber", 236);
    rotulo(Panel2, "Label5", "Objeto de Custo", 8, 20, 100);
    Edit2 = edicao(Panel2, "Edit2", 8, 36, 80);
    lblEdit2 = rotulo(Panel2, "lblEdit2", "", 94, 40, 150);
    rotulo(Panel2, "Label6", "Espécie Cobrança", 260, 20, 100);
    Edit3 = edicao(Panel2, "Edit3", 260, 36, 60);
    lblEdit3 = rotulo(Panel2, "lblEdit3", "", 326, 40, 180);
    rotulo(Panel2, "Label7", "Vencimento", 8, 62, 100);
    Vencimento_Receber = new DateEdit(this, "Vencimento_Receber", Panel2);
    U_DistribuicaoZidovuve::Posiciona(Vencimento_Receber, 8, 78, 90, 21);
    rotulo(Panel2, "Label8", "Observação", 8, 104, 100);
    Memo2 = new Memo(this, "Memo2", Panel2);
    Memo2->MaxLength = 1024;
    U_DistribuicaoZidovuve::Posiciona(Memo2, 8, 120, 500, 30);
    lblContaReceber = rotulo(Panel2, "Label9", "Empenho", 8, 152, 100);
    Edit4 = edicao(Panel2, "Edit4", 8, 166, 80);
    lblEdit4 = rotulo(Panel2, "lblEdit4", "", 94, 170, 300);

    // Edit1 and Edit5 belong to the payable title, Edit2, Edit3 and Edit4 to the receivable one.
    // The numbers don't follow the panels, so check the side before reusing a handler.
    Edit1->OnExit = [this](Component*) { ObjetoCustoExit(Edit1, lblEdit1); };
    Edit2->OnExit = [this](Component*) { ObjetoCustoExit(Edit2, lblEdit2); };
    Edit3->OnExit = [this](Component*) { EspecieCobrancaExit(); };
    Edit4->OnExit = [this](Component*) { ContaExit(Edit4, lblEdit4); };
    Edit5->OnExit = [this](Component*) { ContaExit(Edit5, lblEdit5); };
    Vencimento_Pagar->OnExit = [this](Component*) { VencimentoExit(Vencimento_Pagar); };
    Vencimento_Receber->OnExit = [this](Component*) { VencimentoExit(Vencimento_Receber); };
    OnShow = [this](Component* s) { FormShow(s); };

    Q_Parametro_Receber.SQL().AddStrings({"SELECT OBJETO_CUSTO_RECEBER_FRETE, ESPECIE_COBRANCA_FRETE, EMPENHO_RECEBER_DE_FRETE,",
                                          "       EMPENHO_RECEBER_FE_FRETE, EMPENHO_FRETE",
                                          "  FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    // The states are joined with LEFT JOIN, so a party whose state isn't registered still yields a
    // row, with a null region.
    Q_FreteCTRC.SQL().AddStrings({"SELECT R.CODIGO_REGIAO_UF REGIAO_UF_REMETENTE, D.CODIGO_REGIAO_UF REGIAO_UF_DESTINATARIO",
                                  "  FROM TALVO_PEC.FRETE_CTRC F",
                                  "  JOIN TALVO_VEN.ENTIDADE ER ON ER.ID_ENTIDADE = F.ID_ENTIDADE_REMETENTE",
                                  "  JOIN TALVO_VEN.ENTIDADE ED ON ED.ID_ENTIDADE = F.ID_ENTIDADE_DESTINATARIO",
                                  "  LEFT JOIN TALVO_MAT.ESTADO R ON R.UF = ER.UF",
                                  "  LEFT JOIN TALVO_MAT.ESTADO D ON D.UF = ED.UF",
                                  " WHERE F.ID_FRETE_CTRC = :p_id_frete_ctrc"});
    Q_NaturezaCarga.SQL().AddStrings({"SELECT INCLUI_TITULO_PAGAR, CODIGO_EMPENHO_PAGAR, CODIGO_EMPENHO_RECEBER,",
                                      "       OBJETO_CUSTO_PAGAR, OBJETO_CUSTO_RECEBER",
                                      "  FROM TALVO_PEC.NATUREZA_CARGA WHERE ID_NATUREZA_CARGA = :Id_Natureza_Carga"});
    // CODIGO_OBJETO_CUSTO is filled only when the account has exactly one linked cost object; MAX
    // is there just to return that one as a single value. With none or several it is null.
    // Accounts count when they belong to the company itself or to a company that has it as a
    // branch.
    Q_ContaContabil.SQL().AddStrings(
        {"SELECT C.CODIGO_EMPENHO, NVL(C.POSSUI_CENTRO_CUSTO, 0) POSSUI_CENTRO_CUSTO,",
         "       (SELECT COUNT(*) FROM TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO O",
         "         WHERE O.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL) POSSUI_OBJETO_CUSTO,",
         "       CASE WHEN (SELECT COUNT(*) FROM TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO O",
         "                   WHERE O.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL) = 1",
         "            THEN (SELECT MAX(O.CODIGO_OBJETO_CUSTO) FROM TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO O",
         "                   WHERE O.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL) END CODIGO_OBJETO_CUSTO,",
         "       C.CODIGO_CONTA_CONTABIL, C.CONTA",
         "  FROM TALVO_FIS.CONTA_CONTABIL C",
         " WHERE C.CONTA = :codigo_empenho",
         "   AND (C.CODIGO_EMPRESA = :codigo_empresa OR C.CODIGO_EMPRESA IN",
         "        (SELECT F.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :codigo_empresa))"});
    // Must come after the edits and their labels exist, because the search buttons are placed from
    // the edits' positions and the labels are then moved.
    ConstroiPesquisas();
    Width = 540;
    Height = 470;
}

// Adds a search button beside each code box and ties F3 in the box to it.
void TF_Fretes_CTRC_Titulo::ConstroiPesquisas()
{
    // The button stands 2 units to the right of its edit. For Edit1, 8 + 80 + 2 puts it at 90, and
    // its width of 23 ends it at 113.
    auto botao = [this](const char* nome, Edit* Codigo, std::function<void()> Pesquisa) {
        auto* b = new SpeedButton(this, nome, Codigo->Parent());
        b->Caption = "...";
        U_DistribuicaoZidovuve::Posiciona(b, Codigo->Left + Codigo->Width + 2, Codigo->Top, 23, 21);
        // The search function is captured by copy, because the parameter is gone by the time the
        // button is clicked.
        b->OnClick = [Pesquisa](Component*) { Pesquisa(); };
        Codigo->OnKeyDown = [b](Component*, int& Key, ShiftState) {
            // F3 goes through the button and respects its Enabled state, so a search that has been
            // locked can't be opened from the keyboard either.
            if (Key == VK_F3 && b->Enabled)
                b->Click();
        };
        return b;
    };
    // The letter names the side, "P" for the payable title and "R" for the receivable one. It
    // decides which account box limits the cost objects offered.
    SpeedButton17 = botao("SpeedButton17", Edit1, [this] { PesquisaObjetoCusto(Edit1, lblEdit1, "P"); });
    SpeedButton4 = botao("SpeedButton4", Edit5, [this] { PesquisaConta(Edit5, lblEdit5); });
    SpeedButton1 = botao("SpeedButton1", Edit2, [this] { PesquisaObjetoCusto(Edit2, lblEdit2, "R"); });
    SpeedButton2 = botao("SpeedButton2", Edit3, [this] { PesquisaEspecieCobranca(); });
    SpeedButton3 = botao("SpeedButton3", Edit4, [this] { PesquisaConta(Edit4, lblEdit4); });
    // Makes room for the buttons: lblEdit1 stood at 94, under its button, and moves to 120, past
    // the button's end at 113.
    for (Label* l : {lblEdit1, lblEdit2, lblEdit3, lblEdit4, lblEdit5})
        l->Left += 26;
}

// The body runs before the members are destroyed, so the components go while the state their
// handlers refer to is still there.
TF_Fretes_CTRC_Titulo::~TF_Fretes_CTRC_Titulo() { DestroyComponents(); }

// The order of the steps is what makes this work: chart of accounts, company defaults, values
// fixed by the cargo nature, lookups, and last the visible panels. Each step builds on or
// overrides the one before it.
void TF_Fretes_CTRC_Titulo::FormShow(Component*)
{
    const Variant unificado = U_TALVO::LeConfiguracao("plano_contas_unificado");
    // A missing setting counts as 0, the separate plan. It is read first because the account
    // lookups further down choose their SQL by it.
    plano_contas_unificado = unificado.IsNull() ? 0 : static_cast<int>(unificado.AsInteger());
    lblContaReceber->Caption = plano_contas_unificado == 1 ? "Conta Contábil" : "Empenho";
    // The proposals come from the list's current row, which supplies both the bill's key and its
    // cargo nature.
    auto& frete = lista_.Q_Fretes;
    Q_Parametro_Receber.Close();
    Q_Parametro_Receber.ParamByName("CODIGO_EMPRESA").SetAsFloat(lista_.Empresa());
    Q_Parametro_Receber.Open();
    // Without a parameter row for the company, the boxes and the receivable due date are left as
    // they were.
    if (!Q_Parametro_Receber.IsEmpty()) {
        Edit2->SetText(Q_Parametro_Receber.FieldByName("OBJETO_CUSTO_RECEBER_FRETE").AsString());
        Edit3->SetText(Q_Parametro_Receber.FieldByName("ESPECIE_COBRANCA_FRETE").AsString());
        Edit5->SetText(Q_Parametro_Receber.FieldByName("EMPENHO_FRETE").AsString());
        Vencimento_Receber->SetDate(lista_.vencimento_receber);
        Q_FreteCTRC.Close();
        Q_FreteCTRC.ParamByName("p_id_frete_ctrc").SetValue(frete.FieldByName("ID_FRETE_CTRC").AsVariant());
        Q_FreteCTRC.Open();
        // The sender's region picks the receivable account: "DE" takes EMPENHO_RECEBER_DE_FRETE,
        // and another region or none takes EMPENHO_RECEBER_FE_FRETE.
        if (!Q_FreteCTRC.IsEmpty())
            Edit4->SetText(Q_Parametro_Receber
                               .FieldByName(Q_FreteCTRC.FieldByName("REGIAO_UF_REMETENTE").AsString() == "DE"
                                                ? "EMPENHO_RECEBER_DE_FRETE"
                                                : "EMPENHO_RECEBER_FE_FRETE")
                               .AsString());
        Q_FreteCTRC.Close();
    }
    Q_NaturezaCarga.Close();
    Q_NaturezaCarga.ParamByName("Id_Natureza_Carga").SetValue(frete.FieldByName("ID_NATUREZA_CARGA").AsVariant());
    Q_NaturezaCarga.Open();
    const bool natureza = !Q_NaturezaCarga.IsEmpty();
    const struct {
        const char* coluna;
        Edit* edicao;
        SpeedButton* pesquisa;
    } fixos[] = {{"CODIGO_EMPENHO_PAGAR", Edit5, SpeedButton4}, {"OBJETO_CUSTO_PAGAR", Edit1, SpeedButton17},
                 {"CODIGO_EMPENHO_RECEBER", Edit4, SpeedButton3}, {"OBJETO_CUSTO_RECEBER", Edit2, SpeedButton1}};
    // A code given by the cargo nature replaces the company's default and locks both the box and
    // its search. For example, CODIGO_EMPENHO_PAGAR takes the place of the EMPENHO_FRETE set above
    // in Edit5. A null column leaves the default and unlocks the box, which matters when the form
    // is shown again for another bill.
    for (const auto& f : fixos) {
        const bool fixo = natureza && !Q_NaturezaCarga.FieldByName(f.coluna).IsNull();
        if (fixo)
            f.edicao->SetText(Q_NaturezaCarga.FieldByName(f.coluna).AsString());
        f.edicao->Enabled = f.pesquisa->Enabled = !fixo;
        f.edicao->Color = fixo ? clMenu : clWindow;
    }
    // Both flags are read from the state the loop has just set, so they must come after it. They
    // must also come before the account lookups, since verifica_conta_contabil uses them to leave
    // a fixed cost object alone.
    objeto_natureza_pagar = !Edit1->Enabled;
    objeto_natureza_receber = !Edit2->Enabled;
    // Taken before the query is closed on the next line. Without a cargo nature there is no
    // payable title to include.
    const bool incluiPagar = natureza && Q_NaturezaCarga.FieldByName("INCLUI_TITULO_PAGAR").AsFloat() == 1;
    Q_NaturezaCarga.Close();
    // Calling the exits by hand fills in the descriptions of the proposed codes. The accounts come
    // last because, under the unified chart, they may replace or clear the cost objects looked up
    // first.
    ObjetoCustoExit(Edit1, lblEdit1);
    ObjetoCustoExit(Edit2, lblEdit2);
    EspecieCobrancaExit();
    ContaExit(Edit4, lblEdit4);
    ContaExit(Edit5, lblEdit5);
    // With configured titles the receivable panel shows, and the payable one only if the cargo
    // nature includes it. With coligada alone, the receivable panel is hidden and the payable one
    // becomes "Nota de Entrada", without a due date. With neither flag the panels stay as they
    // are.
    if (lista_.titulos_configurados || lista_.coligada) {
        Panel1->Visible = incluiPagar;
        const bool configurados = lista_.titulos_configurados;
        Panel2->Visible = configurados;
        Vencimento_Pagar->Visible = lblVencimentoPagar->Visible = configurados;
        Panel1->Caption = configurados ? "Título a Pagar" : "Nota de Entrada";
        if (configurados)
            Vencimento_Pagar->SetDate(lista_.vencimento_pagar);
    }
    // Comes last so that it overrides the choice above: only the receivable title is asked for.
    if (lista_.terceiros) {
        Panel1->Visible = false;
        Panel2->Visible = true;
    }
}

void TF_Fretes_CTRC_Titulo::ObjetoCustoExit(Edit* Codigo, Label* Descricao)
{
    if (platform::text::Trim(Codigo->Text()).empty())
        return;
    // The column is turned into text for the comparison, so letters typed in the box simply find
    // nothing instead of causing a conversion error. The text must match exactly: 007 does not
    // find code 7.
    const Variant d = U_TALVO::PrimeiroValor(
        {"SELECT DESCRICAO FROM TALVO_GER.OBJETO_CUSTO WHERE TO_CHAR(CODIGO_OBJETO_CUSTO) = :CODIGO"},
        {{"CODIGO", Variant(platform::text::Trim(Codigo->Text()))}});
    // An unknown code is removed together with its description, so the box doesn't keep a code
    // that has no record.
    if (d.IsNull()) {
        Codigo->SetText("");
        Descricao->Caption = "";
        return;
    }
    Descricao->Caption = d.AsString();
}

// The same lookup as for the cost object, by text comparison, with an unknown code clearing both
// the box and the description.
void TF_Fretes_CTRC_Titulo::EspecieCobrancaExit()
{
    if (platform::text::Trim(Edit3->Text()).empty())
        return;
    const Variant d = U_TALVO::PrimeiroValor(
        {"SELECT DESCRICAO FROM TALVO_FIN.ESPECIE_COBRANCA WHERE TO_CHAR(ID_ESPECIE_COBRANCA) = :CODIGO"},
        {{"CODIGO", Variant(platform::text::Trim(Edit3->Text()))}});
    if (d.IsNull()) {
        Edit3->SetText("");
        lblEdit3->Caption = "";
        return;
    }
    lblEdit3->Caption = d.AsString();
}

// Looks up the description, lets the account set up the cost object of its side under the unified
// chart, then warns if the account can't be used for finance. The warnings don't change the box.
void TF_Fretes_CTRC_Titulo::ContaExit(Edit* Codigo, Label* Descricao)
{
    // Kept in a local copy because the box may be emptied below, while the later checks still work
    // with the code as it was entered.
    const std::string codigo = platform::text::Trim(Codigo->Text());
    if (codigo.empty())
        return;
    const Variant descricao = U_TALVO::PrimeiroValor(
        {"SELECT DESCRICAO FROM TALVO_GER.EMPENHO WHERE TO_CHAR(CODIGO_EMPENHO) = :CODIGO"}, {{"CODIGO", Variant(codigo)}});
    if (descricao.IsNull()) {
        Codigo->SetText("");
        Descricao->Caption = "";
    } else {
        Descricao->Caption = descricao.AsString();
    }
    const bool unificado = plano_contas_unificado == 1;
    if (unificado)
        verifica_conta_contabil(codigo, Codigo == Edit4 ? "R" : "P");
    // Held by a unique_ptr, so the query is released however the method ends.
    auto conta = std::make_unique<platform::db::Query>(nullptr, "", "Data_Base");
    // The unified chart asks for more: the account must have no child accounts and must belong to
    // the company or to the one it is a branch of. An account that fails this returns no row and
    // gets the first warning below.
    if (unificado)
        conta->SQL().AddStrings(
            {"SELECT NVL(E.ATIVO, 0) ATIVO, NVL(E.TIPO_EMPENHO_FINANCEIRO, 0) FINANCEIRO FROM TALVO_GER.EMPENHO E",
             "  JOIN TALVO_FIS.CONTA_CONTABIL C ON C.CONTA = E.CODIGO_EMPENHO",
             " WHERE TO_CHAR(E.CODIGO_EMPENHO) = :CODIGO",
             "   AND TALVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0",
             "   AND (C.CODIGO_EMPRESA = :EMPRESA OR C.CODIGO_EMPRESA IN",
             "        (SELECT F.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))"});
    else
        conta->SQL().AddStrings({"SELECT NVL(ATIVO, 0) ATIVO, NVL(TIPO_EMPENHO_FINANCEIRO, 0) FINANCEIRO",
                                 "  FROM TALVO_GER.EMPENHO WHERE TO_CHAR(CODIGO_EMPENHO) = :CODIGO"});
    conta->ParamByName("CODIGO").SetAsString(codigo);
    // The EMPRESA parameter exists only in the unified SQL, so it is set under the same condition.
    if (unificado)
        conta->ParamByName("EMPRESA").SetAsFloat(lista_.Empresa());
    conta->Open();
    auto aviso = [Codigo](const char* texto) {
        MessageDlg(texto, MsgDlgType::Warning, mbOK);
        // FormShow also calls this method, when the box may be hidden or locked, so the focus
        // moves only if the box can take it.
        if (Codigo->Showing() && Codigo->CanFocus())
            Codigo->SetFocus();
    };
    // The empty result is tested first so that no field is read without a row. An account not
    // found gets the same message as an inactive one, and the finance warning is given only for
    // active accounts.
    if (conta->IsEmpty() || conta->FieldByName("ATIVO").AsFloat() == 0)
        aviso(unificado ? "Conta Contábil Desativada!!" : "Empenho Desativado!!");
    else if (conta->FieldByName("FINANCEIRO").AsFloat() == 0)
        aviso(unificado ? "Conta Contábil não ativada para Financeiro!!" : "Empenho não ativado para Financeiro!!");
}

// Adjusts the cost object to the account. An account without cost centre clears and locks it; one
// with a cost centre and a single linked object fills that in and locks it; with none or several
// linked, the user may choose.
void TF_Fretes_CTRC_Titulo::verifica_conta_contabil(const std::string& codigo_empenho, const std::string& tipo)
{
    const bool pagar = tipo == "P";
    // A cost object fixed by the cargo nature outranks the account, so nothing on that side is
    // touched.
    if (pagar ? objeto_natureza_pagar : objeto_natureza_receber)
        return;
    Edit* objeto = pagar ? Edit1 : Edit2;
    Label* descricao = pagar ? lblEdit1 : lblEdit2;
    SpeedButton* pesquisa = pagar ? SpeedButton17 : SpeedButton1;
    Q_ContaContabil.Close();
    Q_ContaContabil.ParamByName("codigo_empenho").SetAsString(codigo_empenho);
    Q_ContaContabil.ParamByName("codigo_empresa").SetAsFloat(lista_.Empresa());
    Q_ContaContabil.Open();
    // An account that isn't found is treated like one without a cost centre, so its cost object is
    // cleared and locked.
    const bool centro = !Q_ContaContabil.IsEmpty() && Q_ContaContabil.FieldByName("POSSUI_CENTRO_CUSTO").AsFloat() == 1;
    const bool umObjeto = centro && Q_ContaContabil.FieldByName("POSSUI_OBJETO_CUSTO").AsFloat() == 1;
    if (umObjeto) {
        objeto->SetText(Q_ContaContabil.FieldByName("CODIGO_OBJETO_CUSTO").AsString());
        ObjetoCustoExit(objeto, descricao);
    } else if (!centro) {
        objeto->SetText("");
        descricao->Caption = "";
    }
    // The box is locked with ReadOnly, not Enabled: FormShow uses Enabled to record that the cargo
    // nature fixed the value, and the two reasons have to stay apart.
    objeto->ReadOnly = !centro || umObjeto;
    pesquisa->Enabled = centro && !umObjeto;
    Q_ContaContabil.Close();
}

// Offers the active cost objects, narrowed to those of the account when the unified chart applies,
// and treats the choice like a typed code.
void TF_Fretes_CTRC_Titulo::PesquisaObjetoCusto(Edit* Codigo, Label* Descricao, const std::string& Tipo)
{
    const bool unificado = plano_contas_unificado == 1;
    const std::string conta = platform::text::Trim((Tipo == "P" ? Edit5 : Edit4)->Text());
    // Brings the cost object's box and button in line with the account now entered before the list
    // is opened.
    if (unificado)
        verifica_conta_contabil(conta, Tipo);
    std::string sql = "SELECT O.CODIGO_OBJETO_CUSTO \"Código\", O.DESCRICAO \"Descrição\" FROM TALVO_GER.OBJETO_CUSTO O"
                      " WHERE O.ATIVO = 1";
    // Under the unified chart an account with several cost objects offers only its own.
    // CONTA is a number: a code with other characters names no account.
    const std::string digitos = conta.find_first_not_of("0123456789") == std::string::npos ? conta : "";
    std::vector<std::pair<std::string, Variant>> parametros;
    // The list is narrowed only when the account has more than one linked object; with none or
    // one, the full list of active objects is offered. An account that isn't a plain number stops
    // the condition before the count is run.
    if (unificado && !digitos.empty() &&
        U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO O",
                                "  JOIN TALVO_FIS.CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = O.CODIGO_CONTA_CONTABIL",
                                " WHERE C.CONTA = :CONTA"},
                               {{"CONTA", Variant(digitos)}})
                .AsFloat() > 1) {
        sql += " AND O.CODIGO_OBJETO_CUSTO IN (SELECT X.CODIGO_OBJETO_CUSTO FROM TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO X"
               " JOIN TALVO_FIS.CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = X.CODIGO_CONTA_CONTABIL WHERE C.CONTA = :CONTA)";
        // Added together with the clause that names :CONTA, so the SQL and the parameter list stay
        // matched.
        parametros.emplace_back("CONTA", Variant(digitos));
    }
    const Variant escolha = F_PesquisaGlobal2->Open(sql, parametros, 1, 2, 2, pgWordSearch);
    // Null means that nothing was chosen, and the box keeps its code.
    if (escolha.IsNull())
        return;
    Codigo->SetText(escolha.AsString());
    // Setting the text doesn't count on the box being left, so the lookup is called here to bring
    // the description up to date.
    ObjetoCustoExit(Codigo, Descricao);
}

void TF_Fretes_CTRC_Titulo::PesquisaEspecieCobranca()
{
    const Variant escolha = F_PesquisaGlobal2->Open(
        "SELECT ID_ESPECIE_COBRANCA \"Código\", DESCRICAO \"Descrição\" FROM TALVO_FIN.ESPECIE_COBRANCA", 1, 2, 2,
        pgWordSearch);
    if (escolha.IsNull())
        return;
    Edit3->SetText(escolha.AsString());
    EspecieCobrancaExit();
}

// Filters on the same active and finance marks that ContaExit warns about, so an account picked
// here meets both. The group type is a condition of this search alone; a typed code isn't tested
// for it.
void TF_Fretes_CTRC_Titulo::PesquisaConta(Edit* Codigo, Label* Descricao)
{
    std::string sql = "SELECT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código\" FROM TALVO_GER.EMPENHO E"
                      " JOIN TALVO_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO"
                      " WHERE G.TIPO IN ('R', 'I') AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1";
    std::vector<std::pair<std::string, Variant>> parametros;
    // The same limits as in ContaExit: accounts without children, of this company or of the one it
    // is a branch of.
    if (plano_contas_unificado == 1) {
        sql += " AND E.CODIGO_EMPENHO IN (SELECT C.CONTA FROM TALVO_FIS.CONTA_CONTABIL C"
               " WHERE TALVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0 AND (C.CODIGO_EMPRESA = :EMPRESA"
               " OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA)))";
        parametros.emplace_back("EMPRESA", Variant(lista_.Empresa()));
    }
    // Added last because the optional condition above has to stay inside the WHERE clause. The 2
    // is the code column, since the description comes first in this query, unlike in the other two
    // searches.
    sql += " ORDER BY 2";
    const Variant escolha = F_PesquisaGlobal2->Open(sql, parametros, 2, 1, 2, pgWordSearch);
    if (escolha.IsNull())
        return;
    Codigo->SetText(escolha.AsString());
    ContaExit(Codigo, Descricao);
}

// Compares the date with the database server's clock, not the workstation's. It warns and returns
// the focus, but leaves the date in the box as entered.
void TF_Fretes_CTRC_Titulo::VencimentoExit(DateEdit* Data)
{
    if (U_TALVO::DataHoraServidor() > Data->Date()) {
        MessageDlg("Data Inválida para o Vencimento", MsgDlgType::Information, mbOK);
        if (Data->CanFocus())
            Data->SetFocus();
    }
}

// Hands the answers over to the list's fields. Codes are trimmed, as in the lookups, while the two
// observations are passed on as typed. Note the crossing: Edit4 is the receivable account and
// Edit5 the payable one. No check is repeated here.
void TF_Fretes_CTRC_Titulo::B_OKClick(Component*)
{
    lista_.objeto_custo = platform::text::Trim(Edit1->Text());
    lista_.observacao = Memo1->Text();
    lista_.observacao_receber = Memo2->Text();
    lista_.vencimento_pagar = Vencimento_Pagar->Date();
    lista_.objeto_custo_receber = platform::text::Trim(Edit2->Text());
    lista_.especie_cobranca_receber = platform::text::Trim(Edit3->Text());
    lista_.vencimento_receber = Vencimento_Receber->Date();
    lista_.empenho_receber = platform::text::Trim(Edit4->Text());
    lista_.empenho_pagar = platform::text::Trim(Edit5->Text());
    // Set last, so the list's fields are complete when the caller sees the dialog confirmed.
    ModalResult = mrOk;
}

// The list's fields aren't written, so they keep the values they had before the dialog opened.
void TF_Fretes_CTRC_Titulo::B_CancelaClick(Component*) { ModalResult = mrCancel; }
