#include "purchasing/U_Nota_Entrada_Detalhe_Custo_Novo.h"

#include "core/C_PesquisaGlobal.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Custo.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::text::Variant;

namespace {

DBEdit* Campo(Form& Dono, Control* Pai, const char* Nome, const char* Legenda, const char* CampoCusto,
              platform::db::DataSource& Fonte, int Topo)
{
    auto* rotulo = new Label(&Dono, std::string("lbl") + Nome, Pai);
    rotulo->Caption = Legenda;
    rotulo->Left = 8;
    rotulo->Top = Topo;
    auto* edit = new DBEdit(&Dono, Nome, Pai);
    edit->Left = 8;
    edit->Top = Topo + 16;
    edit->Width = 100;
    edit->SetDataSource(&Fonte);
    edit->SetDataField(CampoCusto);
    return edit;
}

DBText* Texto(Form& Dono, Control* Pai, const char* Nome, const char* CampoFonte, platform::db::DataSource& Fonte,
              int Esquerda, int Topo)
{
    auto* texto = new DBText(&Dono, Nome, Pai);
    texto->Left = Esquerda;
    texto->Top = Topo;
    texto->Width = 300;
    texto->SetDataSource(&Fonte);
    texto->SetDataField(CampoFonte);
    return texto;
}

}

TF_Nota_Entrada_Detalhe_Custo_Novo::TF_Nota_Entrada_Detalhe_Custo_Novo(Component* AOwner,
                                                                       platform::db::DataSource& Distribuicao,
                                                                       platform::db::DataSource& Totais, Dataset& Nota)
    : TF_DetailGrid2(AOwner, "F_Nota_Entrada_Detalhe_Custo_Novo"), Nota_(Nota)
{
    Caption = "Detalhes Distribuição Financeira";
    Width = 520;
    Height = 330;
    auto* painel = new Panel(this, "pnCusto", this);
    painel->Align = AlignMode::Client;
    DBEdit4 = Campo(*this, painel, "DBEdit4", "Valor", "VALOR", Distribuicao, 8);
    DBEdit2 = Campo(*this, painel, "DBEdit2", "Empenho", "CODIGO_EMPENHO", Distribuicao, 52);
    lblEmpenho = static_cast<Label*>(FindComponent("lblDBEdit2"));
    b_empenho = new SpeedButton(this, "b_empenho", painel);
    b_empenho->Caption = "...";
    b_empenho->Hint = "Pesquisa (F3)";
    b_empenho->Left = 110;
    b_empenho->Top = 68;
    b_empenho->Width = 22;
    b_empenho->Height = 21;
    b_empenho->OnClick = [this](Component* s) { b_empenhoClick(s); };
    DBEdit2->OnKeyDown = [this](Component*, int& Key, ShiftState) {
        if (Key == VK_F3 && b_empenho->Enabled)
            b_empenhoClick(b_empenho);
    };
    DBTextEmpenho = Texto(*this, painel, "DBTextEmpenho", "DESCRICAO_EMPENHO", Distribuicao, 140, 72);
    DBEdit1 = Campo(*this, painel, "DBEdit1", "Objeto Custo", "CODIGO_OBJETO_CUSTO", Distribuicao, 96);
    DBTextObjetoCusto = Texto(*this, painel, "DBTextObjetoCusto", "DESCRICAO_OBJETO_CUSTO", Distribuicao, 116, 116);
    pnContaContabil = new Panel(this, "pnContaContabil", painel);
    pnContaContabil->Top = 140;
    pnContaContabil->Width = 500;
    pnContaContabil->Height = 44;
    DBEdit3 = Campo(*this, pnContaContabil, "DBEdit3", "Conta Contábil", "CONTA", Distribuicao, 0);
    DBTextContaContabil = Texto(*this, pnContaContabil, "DBTextContaContabil", "DESCRICAO_CONTA_CONTABIL", Distribuicao,
                                116, 20);
    auto* distribuido = new Label(this, "lblDistribuido", painel);
    distribuido->Caption = "Distribuído R$ ";
    distribuido->Left = 8;
    distribuido->Top = 196;
    DBTextDistribuido = Texto(*this, painel, "DBTextDistribuido", "VALOR_DISTRIBUIDO", Totais, 100, 196);
    auto* aDistribuir = new Label(this, "lblADistribuir", painel);
    aDistribuir->Caption = "A Distribuir R$ ";
    aDistribuir->Left = 250;
    aDistribuir->Top = 196;
    DBTextADistribuir = Texto(*this, painel, "DBTextADistribuir", "A_DISTRIBUIR", Totais, 340, 196);
    FirstTabField = DBEdit4;
    DBEdit2->OnExit = [this](Component* s) { DBEdit2Exit(s); };
    DBEdit1->OnExit = [this](Component* s) { DBEdit1Exit(s); };
    DBEdit3->OnExit = [this](Component* s) { DBEdit3Exit(s); };
}

TF_Nota_Entrada_Detalhe_Custo_Novo::~TF_Nota_Entrada_Detalhe_Custo_Novo() { DestroyComponents(); }

void TF_Nota_Entrada_Detalhe_Custo_Novo::FormShow(Component* Sender)
{
    const std::string situacao = Nota_.FieldByName("SITUACAO").AsString();
    if (!vchecaFormShow) {
        vchecaFormShow = true;
        FirstTabField = DBEdit4;
    }
    TF_DetailGrid2::FormShow(Sender);
    const Variant plano = U_TALVO::LeConfiguracao("PLANO_CONTAS_UNIFICADO");
    plano_contas_unificado = plano.IsNull() ? 0 : plano.AsInteger();
    lblEmpenho->Caption = plano_contas_unificado == 1 ? "Conta Contábil" : "Empenho";
    pnContaContabil->Visible = plano_contas_unificado != 1;
    // A closed invoice's distribution is only shown.
    const bool fechada = situacao == "F";
    for (Control* c : {static_cast<Control*>(DBEdit4), static_cast<Control*>(DBEdit2), static_cast<Control*>(DBEdit1),
                       static_cast<Control*>(DBEdit3)})
        c->Enabled = !fechada;
    B_Novo->Enabled = !fechada;
    B_Grava->Enabled = !fechada;
}

std::vector<std::string> TF_Nota_Entrada_Detalhe_Custo_Novo::EmpenhosPermitidos(const std::string& Colunas) const
{
    std::vector<std::string> sql = {"SELECT DISTINCT " + Colunas + " FROM TALVO_GER.EMPENHO E",
                                    " INNER JOIN TALVO_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO",
                                    " WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND G.TIPO IN ('D', 'I')"};
    if (plano_contas_unificado == 1) {
        const auto conta = U_Nota_Entrada_Detalhe_Novo::ContaFolhaPorReferencia();
        sql.insert(sql.end(), conta.begin(), conta.end());
        return sql;
    }
    sql.insert(sql.end(), {"   AND EXISTS (SELECT 1 FROM TALVO_GER.EMPENHO_CONTA EC",
                           "                INNER JOIN TALVO_GER.OBJETO_CUSTO_FUNCIONARIO OCF",
                           "                   ON OCF.CODIGO_OBJETO_CUSTO = EC.CODIGO_OBJETO_CUSTO",
                           "                INNER JOIN TALVO_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO",
                           "                WHERE EC.CODIGO_EMPENHO = E.CODIGO_EMPENHO AND EC.CODIGO_EMPRESA = :EMPRESA",
                           "                  AND F.USERNAME = USER)"});
    return sql;
}

std::vector<std::pair<std::string, Variant>> TF_Nota_Entrada_Detalhe_Custo_Novo::ParametrosEmpenho() const
{
    if (plano_contas_unificado == 1)
        return U_Nota_Entrada_Detalhe_Novo::ParametrosReferencia(Nota_, {});
    return {{"EMPRESA", Nota_.FieldByName("CODIGO_EMPRESA").AsVariant()}};
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::b_empenhoClick(Component*)
{
    if (!C_DetailGrid2::EmEdicao(MainTable))
        return;
    if (Visible && DBEdit2->CanFocus())
        DBEdit2->SetFocus();
    auto& q = F_PesquisaGlobal->Query;
    q.SQL().Clear();
    for (const auto& linha : EmpenhosPermitidos(std::string("E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"") +
                                                (plano_contas_unificado == 1 ? "Conta Contábil" : "Código Empenho") +
                                                "\""))
        q.SQL().Add(linha);
    q.SQL().Add(" ORDER BY 1");
    for (const auto& [nome, valor] : ParametrosEmpenho())
        q.ParamByName(nome).SetValue(valor);
    F_PesquisaGlobal->WordSearch = false;
    F_PesquisaGlobal->ResultField = 2;
    Variant escolhido;
    F_PesquisaGlobal->Open(escolhido);
    if (escolhido.IsNull())
        return;
    MainTable->FieldByName("CODIGO_EMPENHO").SetValue(escolhido);
    DBEdit2Exit(b_empenho);
}

// A typed commitment must be one the search offers.
void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit2Exit(Component*)
{
    if (!vchecaFormShow || !C_DetailGrid2::EmEdicao(MainTable))
        return;
    const Variant empenho = MainTable->FieldByName("CODIGO_EMPENHO").AsVariant();
    if (!empenho.IsNull()) {
        auto sql = EmpenhosPermitidos("1");
        sql.push_back("   AND E.CODIGO_EMPENHO = :CODIGO_EMPENHO");
        auto parametros = ParametrosEmpenho();
        parametros.push_back({"CODIGO_EMPENHO", empenho});
        if (U_TALVO::PrimeiroValor(sql, parametros).IsNull()) {
            MessageDlg(plano_contas_unificado == 1 ? kContaNaoPermitidaDistribuicao : kEmpenhoNaoPermitidoDistribuicao,
                       MsgDlgType::Warning, mbOK);
            if (Visible && DBEdit2->CanFocus())
                DBEdit2->SetFocus();
            platform::db::Abort();
        }
    }
    MainTable->FieldByName("DESCRICAO_EMPENHO")
        .SetValue(U_TALVO::RetornaCampo("TALVO_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO", "",
                                        MainTable->FieldByName("CODIGO_EMPENHO").AsVariant()));
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit1Exit(Component*)
{
    if (!vchecaFormShow || !C_DetailGrid2::EmEdicao(MainTable))
        return;
    MainTable->FieldByName("DESCRICAO_OBJETO_CUSTO")
        .SetValue(U_TALVO::RetornaCampo("TALVO_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO", "",
                                        MainTable->FieldByName("CODIGO_OBJETO_CUSTO").AsVariant()));
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit3Exit(Component*)
{
    if (!vchecaFormShow || !C_DetailGrid2::EmEdicao(MainTable))
        return;
    MainTable->FieldByName("DESCRICAO_CONTA_CONTABIL")
        .SetValue(U_TALVO::PrimeiroValor({"SELECT DESCRICAO FROM TALVO_FIS.CONTA_CONTABIL",
                                          " WHERE CONTA = :CONTA AND CODIGO_EMPRESA = :EMPRESA"},
                                         {{"CONTA", MainTable->FieldByName("CONTA").AsVariant()},
                                          {"EMPRESA", Nota_.FieldByName("CODIGO_EMPRESA").AsVariant()}}));
}
