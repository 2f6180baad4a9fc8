#include "core/C_PesquisaGlobal2.h"

#include "core/C_Global_Form.h"
#include "core/U_TALVO.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"

#include <memory>

using namespace platform::ui;
using platform::text::Variant;

platform::ui::ComponentRef<TF_PesquisaGlobal2> F_PesquisaGlobal2;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(Component* AOwner) : Form(AOwner, "F_PesquisaGlobal2")
{
    Caption = "Pesquisa ";
    Position = FormPosition::ScreenCenter;
    const BarraFerramentas barra = CriaBarraFerramentas(*this);
    Panel_ToolBar = barra.Panel_ToolBar;
    Panel_TopToolBar = barra.Panel_TopToolBar;
    ToolBar1 = barra.ToolBar1;
    Bevel_Panel = barra.Bevel_Panel;
    B_OK = CriaBotaoBarra(*this, ToolBar1, "B_OK", "&OK", "");
    B_Cancela = CriaBotaoBarra(*this, ToolBar1, "B_Cancela", "&Cancela", "");

    Panel1 = new Panel(this, "Panel1", this);
    Panel1->Align = AlignMode::Top;
    B_Pesquisa = new SpeedButton(this, "B_Pesquisa", Panel1);
    B_Pesquisa->Caption = "&Pesquisar";
    ComboBox1 = new ComboBox(this, "ComboBox1", Panel1);
    ComboBox1->Style = ComboStyle::DropDownList;
    ComboBox1->TabStop = true;
    ComboBox2 = new ComboBox(this, "ComboBox2", Panel1);
    ComboBox2->Style = ComboStyle::DropDownList;
    ComboBox2->TabStop = true;
    ComboBox2->Items = {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};
    Word_Search = new Edit(this, "Word_Search", Panel1);
    Word_Search->TabStop = true;
    RadioMaiuscula = new RadioButton(this, "RadioMaiuscula", Panel1);
    RadioMaiuscula->Caption = "&Maiúsculas";
    RadioMaiuscula->SetChecked(true);
    RadioMinuscula = new RadioButton(this, "RadioMinuscula", Panel1);
    RadioMinuscula->Caption = "Mi&núsculas";
    RadioIdentico = new RadioButton(this, "RadioIdentico", Panel1);
    RadioIdentico->Caption = "&Idêntico";

    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->Align = AlignMode::Client;
    DBGrid1->ReadOnly = true;
    DBGrid1->TabStop = true;
    DBGrid1->SetDataSource(&DataSource1);

    PopupMenu1 = new PopupMenu(this, "PopupMenu1");
    Pesquisar1 = new MenuItem(this, "Pesquisar1");
    Pesquisar1->Caption = "&Pesquisar";
    Pesquisar1->ShortCut = MakeShortCut(VK_F3, ssNone);
    OK1 = new MenuItem(this, "OK1");
    OK1->Caption = "OK";
    OK1->ShortCut = MakeShortCut(VK_RETURN, ssNone);
    Cancela1 = new MenuItem(this, "Cancela1");
    Cancela1->Caption = "Cancela";
    Cancela1->ShortCut = MakeShortCut(VK_ESCAPE, ssNone);
    PopupMenu1->Add(Pesquisar1);
    PopupMenu1->Add(OK1);
    PopupMenu1->Add(Cancela1);
    Popup = PopupMenu1;
    DBGrid1->Popup = PopupMenu1;
    PopupMenu2 = new PopupMenu(this, "PopupMenu2");
    Localizar1 = new MenuItem(this, "Localizar1");
    Localizar1->Caption = "&Localizar";
    Localizar1->ShortCut = MakeShortCut(VK_RETURN, ssNone);
    PopupMenu2->Add(Localizar1);
    Panel1->Popup = PopupMenu2;

    OnShow = [this](Component* Sender) { FormShow(Sender); };
    B_Pesquisa->OnClick = [this](Component* Sender) { B_PesquisaClick(Sender); };
    Pesquisar1->OnClick = [this](Component* Sender) { B_PesquisaClick(Sender); };
    Localizar1->OnClick = [this](Component* Sender) { Localizar1Click(Sender); };
    B_OK->OnClick = [this](Component* Sender) { B_OKClick(Sender); };
    OK1->OnClick = [this](Component* Sender) { B_OKClick(Sender); };
    DBGrid1->OnDblClick = [this](Component* Sender) { B_OKClick(Sender); };
    B_Cancela->OnClick = [this](Component* Sender) { B_CancelaClick(Sender); };
    Cancela1->OnClick = [this](Component* Sender) { B_CancelaClick(Sender); };
    DBGrid1->OnTitleClick = [this](DBGrid& Grid, Column& Column) { DBGrid1TitleClick(Grid, Column); };
    Query.AfterOpen = [this](platform::db::Dataset& DataSet) { C_PesquisaGlobal::MostraCampos(*DBGrid1, DataSet); };
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2()
{
    DestroyComponents();
}

Variant TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                 pgStyle Style)
{
    const std::unique_ptr<platform::db::Query, void (*)(platform::db::Query*)> fecha(&Query, [](platform::db::Query* q) {
        q->Close();
    });
    C_PesquisaGlobal2::EmbrulhaSQL(Query, SQL, "SELECT * FROM (", ")");
    Query.Open();
    const bool palavra = Style == pgWordSearch;
    B_Pesquisa->Visible = palavra;
    Panel1->Visible = palavra;
    Pesquisar1->Enabled = palavra;
    if (palavra) {
        ComboBox1->Items = C_PesquisaGlobal2::NomesCampos(Query);
        ComboBox1->SetItemIndex(DefaultField - 1);
        ComboBox2->SetItemIndex(DefaultOperator - 1);
    }
    if (ShowModal() != mrOk)
        return Variant::Null();
    return Query.Fields()[ResultField - 1].AsVariant();
}

void TF_PesquisaGlobal2::FormShow(Component*)
{
    if (Word_Search->CanFocus())
        SetActiveControl(Word_Search);
}

void TF_PesquisaGlobal2::B_PesquisaClick(Component*)
{
    WaitCursor espera;
    C_PesquisaGlobal2::PoeCondicao(
        Query, C_PesquisaGlobal2::CondicaoPalavra(ComboBox1->Text(),
                                                  C_PesquisaGlobal2::CaixaEscolhida(*RadioMinuscula, *RadioIdentico),
                                                  ComboBox2->Text(), Word_Search->Text()));
    Query.Open();
}

void TF_PesquisaGlobal2::Localizar1Click(Component* Sender)
{
    B_PesquisaClick(Sender);
    SetActiveControl(DBGrid1);
}

void TF_PesquisaGlobal2::B_OKClick(Component*)
{
    ModalResult = mrOk;
}

void TF_PesquisaGlobal2::B_CancelaClick(Component*)
{
    ModalResult = mrCancel;
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(DBGrid&, Column& Column)
{
    WaitCursor espera;
    C_PesquisaGlobal2::OrdenaPorCampo(Query, Column.FieldName);
    Query.Open();
}

namespace C_PesquisaGlobal2 {

namespace {

int UltimaLinhaCom(const platform::db::StringList& Linhas, const std::string& Texto)
{
    for (int i = Linhas.Count() - 1; i >= 0; --i)
        if (Linhas[i].find(Texto) != std::string::npos)
            return i;
    throw platform::db::DatabaseError("The query has no line \"" + Texto + "\"");
}

}

void EmbrulhaSQL(platform::db::Query& Query, const std::string& SQL, const std::string& Cabecalho,
                 const std::string& Rodape)
{
    Query.Close();
    Query.SQL().Clear();
    Query.SQL().Add(Cabecalho);
    Query.SQL().Add(SQL);
    Query.SQL().Add(Rodape);
    Query.SQL().Add(U_TALVO::kClausulaWhere);
    Query.SQL().Add(U_TALVO::kClausulaOrderBy);
}

std::string Predicado(const std::string& Operador, const std::string& Valor)
{
    if (Operador == "Contendo")
        return "LIKE " + C_PesquisaGlobal::LiteralTexto("%" + Valor + "%");
    if (Operador == "Iniciado")
        return "LIKE " + C_PesquisaGlobal::LiteralTexto(Valor + "%");
    if (Operador == "Finalizado")
        return "LIKE " + C_PesquisaGlobal::LiteralTexto("%" + Valor);
    return Operador + " " + C_PesquisaGlobal::LiteralTexto(Valor);
}

std::string CondicaoPalavra(const std::string& Campo, Caixa Modo, const std::string& Operador,
                            const std::string& Palavra)
{
    std::string coluna = C_PesquisaGlobal::NomeCampo(Campo);
    std::string valor = Palavra;
    if (Modo == Caixa::Maiusculas) {
        coluna = "Upper(" + coluna + ")";
        valor = platform::text::UpperCase(valor);
    } else if (Modo == Caixa::Minusculas) {
        coluna = "Lower(" + coluna + ")";
        valor = platform::text::LowerCase(valor);
    }
    return "WHERE " + coluna + " " + Predicado(Operador, platform::text::Trim(valor));
}

void PoeCondicao(platform::db::Query& Query, const std::string& Condicao)
{
    const int where = UltimaLinhaCom(Query.SQL(), U_TALVO::kClausulaWhere);
    const int orderBy = UltimaLinhaCom(Query.SQL(), U_TALVO::kClausulaOrderBy);
    Query.SQL().Delete(where, orderBy - where);
    Query.SQL().Insert(where, U_TALVO::kClausulaWhere);
    Query.SQL().Insert(where + 1, Condicao);
}

void OrdenaPorCampo(platform::db::Query& Query, const std::string& Campo)
{
    const int orderBy = UltimaLinhaCom(Query.SQL(), U_TALVO::kClausulaOrderBy);
    Query.SQL().Delete(orderBy, Query.SQL().Count() - orderBy);
    Query.SQL().Add(U_TALVO::kClausulaOrderBy);
    Query.SQL().Add(U_TALVO::ClausulaOrderBy(Campo));
}

std::vector<std::string> NomesCampos(const platform::db::Dataset& DataSet)
{
    std::vector<std::string> nomes;
    for (int i = 0; i < DataSet.FieldCount(); ++i)
        nomes.push_back(DataSet.Fields()[i].FieldName());
    return nomes;
}

Caixa CaixaEscolhida(const RadioButton& Minuscula, const RadioButton& Identico)
{
    if (Minuscula.Checked())
        return Caixa::Minusculas;
    if (Identico.Checked())
        return Caixa::Identico;
    return Caixa::Maiusculas;
}

}
