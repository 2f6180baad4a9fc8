/*
 * Builds the toolbar of a search-and-print window and re-sorts a grid by rewriting the SQL lines
 * of its query. A title click goes through CliqueTitulo to OrdenaLinhaClausula, which finds the
 * last ORDER BY marker line, swaps the tail for the clicked column's clause and calls Open on the
 * query.
 */
#include "core/C_Consult_Form5.h"

#include "core/U_TALVO.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"

using namespace platform::ui;

void OrdenaLinhaClausula(DBGrid& Grid, const Column& Column)
{
    auto* query = dynamic_cast<platform::db::Query*>(Grid.DataSet());
    if (!query)
        return;
    WaitCursor espera;
    platform::db::StringList& sql = query->SQL();
    int marca = -1;
    for (int i = 0; i < sql.Count(); ++i)
        if (sql[i].find(U_TALVO::kClausulaOrderBy) != std::string::npos)
            marca = i;
    if (marca > 0)
        sql.Delete(marca, sql.Count() - marca);
    else
        sql.Add(U_TALVO::kClausulaWhere);
    sql.Add(U_TALVO::kClausulaOrderBy);
    sql.Add(U_TALVO::ClausulaOrderBy(Column.FieldName));
    query->Open();
}

TF_Consult_Form5::TF_Consult_Form5(Component* AOwner, std::string AName) : TF_Single_Form5(AOwner, std::move(AName))
{
    BorderIcons = {true, true, true};
    B_Sair->Hint = "Fechar a janela";
    B_Localiza = CriaBotaoBarra(*this, ToolBar1, "B_Localiza", "&Localizar", "Localiza um registro");
    b_detalhe = CriaBotaoBarra(*this, ToolBar1, "b_detalhe", "&Detalhes", "Exibir detalhes do item selecionado");
    b_imprime = CriaBotaoBarra(*this, ToolBar1, "b_imprime", "&Imprime", "Imprimir os dados da consulta");
    b_grafico = CriaBotaoBarra(*this, ToolBar1, "b_grafico", "&Gráfico", "Exibir o gráfico da consulta");
    b_grafico->Visible = false;
    PrintDialog1 = new PrintDialog(this, "PrintDialog1");
    B_Localiza->OnClick = [this](Component* Sender) { B_LocalizaClick(Sender); };
}

void TF_Consult_Form5::B_LocalizaClick(Component*)
{
    SetActiveControl(nullptr);
}

void TF_Consult_Form5::CliqueTitulo(DBGrid& Grid, Column& Column)
{
    OrdenaLinhaClausula(Grid, Column);
}
