// The open-title search of the settlement form: criteria, titles entered one by one, the base
// date and the re-run after every posting.

#include "finance/U_Recebimento_Titulo.h"

#include "core/C_PesquisaGlobal2.h"
#include "core/U_ContextoDevolucao.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Controles.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

using namespace platform::ui;
using namespace U_Recebimento_Titulo;
using platform::text::Variant;

namespace {

// Fills the list of open titles in Q_Titulo_Aberto for the criterion chosen in ComboBox1. Most
// searches go through AbreTitulos, which swaps the query text and binds the shared parameters; the
// caller then binds its own parameters and calls Open. Titles typed one at a time are looked up by
// InsereTitulo, and their keys pile up in clausula_in_titulo until the criterion changes.
// Reativa_Sql repeats the current search, for instance when the base date changes, and b_detalhes
// follows whether the list has rows.
constexpr const char* kPeriodo = " AND (DATA_VENCIMENTO BETWEEN :INICIAL AND :FINAL) ";

// The client or agent search: its table and the condition it appends.
struct Pessoa {
    const char* tabela;
    const char* chave;
    // Holds the parameter :codigo, which b_executaClick binds by that same name after appending
    // this text.
    const char* condicao;
};
// The trailing space in the condition is needed: b_executaClick joins the next "AND" directly to
// it.
constexpr Pessoa kCliente{"TALVO_FIN.Cliente", "CODIGO_CLIENTE", "AND CODIGO_CLIENTE = :codigo "};
constexpr Pessoa kRepresentante{"TALVO_FIN.Representante", "CODIGO_REPRESENTANTE",
                                "AND CODIGO_REPRESENTANTE = :codigo "};

}

void TF_Recebimento_Titulo::ParametrosTitulos()
{
    Q_Titulo_Aberto.ParamByName("EMPRESA").SetValue(DBLookupComboBox3->KeyValue());
    // In a return the local company is the one picked in DBLookupComboBox1; otherwise it comes
    // from EmpresaLocal().
    Q_Titulo_Aberto.ParamByName("LOCAL").SetValue(devolucao ? DBLookupComboBox1->KeyValue() : EmpresaLocal());
    Q_Titulo_Aberto.ParamByName("DATA_BASE").SetValue(Variant(DataBase->Date()));
}

// Leaves the query closed despite its name, so that callers can bind the parameters their
// condition adds before opening it. Condicao must start with AND, because it continues the WHERE
// clause of the base text.
void TF_Recebimento_Titulo::AbreTitulos(const std::string& Condicao)
{
    Q_Titulo_Aberto.Close();
    const ContextoDevolucao* contexto = ContextoDevolucaoAtual();
    // The return context may be null even when devolucao is set; the form's own base text is used
    // then.
    Q_Titulo_Aberto.SQL().SetText((devolucao && contexto ? contexto->sql_titulos_abertos : sql_anterior_titulo) +
                                  "\n" + Condicao);
    ParametrosTitulos();
}

// For the period the text is rebuilt from the dates now on screen. For other criteria the text in
// place is kept and just the company, local and base date are bound again, so a client code edited
// since the last search has no effect here.
void TF_Recebimento_Titulo::Reativa_Sql()
{
    if (ComboBox1->Text() == "Período") {
        AbreTitulos(kPeriodo);
        Q_Titulo_Aberto.ParamByName("INICIAL").SetValue(Variant(DateEdit1->Date()));
        Q_Titulo_Aberto.ParamByName("FINAL").SetValue(Variant(DateEdit2->Date()));
        Q_Titulo_Aberto.Open();
    } else if (Q_Titulo_Aberto.Active() || !clausula_in_titulo.empty()) {
        Q_Titulo_Aberto.Close();
        ParametrosTitulos();
        Q_Titulo_Aberto.Open();
    }
    // Details can be opened from the first tab alone, and IsEmpty is asked only once the query is
    // known to be active.
    b_detalhes->Enabled =
        PageControl1->ActivePage() == TabSheet1 && Q_Titulo_Aberto.Active() && !Q_Titulo_Aberto.IsEmpty();
}

void TF_Recebimento_Titulo::MostraCriterio()
{
    // These literals must match the items of ComboBox1 letter for letter, accents included, since
    // every handler chooses its branch by this text.
    const std::string criterio = ComboBox1->Text();
    const bool pessoa = criterio == "Cliente" || criterio == "Representante";
    Edit1->Visible = criterio == "Chave";
    Edit4->Visible = criterio == "Número Título" || criterio == "Código Barras";
    DateEdit1->Visible = DateEdit2->Visible = criterio == "Período";
    b_executa->Visible = criterio == "Período" || pessoa;
    Edit2->Visible = b_cliente->Visible = Label_Nome->Visible = pessoa;
    Edit_Mes->Visible = Label_Mes->Visible = pessoa;
}

void TF_Recebimento_Titulo::ComboBox1Change(Component*)
{
    // Keys gathered under the previous criterion would otherwise return with the next typed title.
    clausula_in_titulo.clear();
    Q_Titulo_Aberto.Close();
    b_detalhes->Enabled = false;
    MostraCriterio();
}

// Condicao must use :VALOR for the typed value. Mensagem is shown when no title matches.
void TF_Recebimento_Titulo::InsereTitulo(const std::string& Condicao, const Variant& Valor, const char* Mensagem)
{
    // Company 0 matches every company. When several titles share a number, the ORDER BY makes the
    // lowest key win and the others are not added.
    const Variant chave = U_TALVO::PrimeiroValor(
        {"SELECT SEQUENCIAL_TITULO_RECEBER FROM TALVO_FIN.TITULO_RECEBER",
         " WHERE (CODIGO_EMPRESA = :EMPRESA OR :EMPRESA = 0) AND CODIGO_EMPRESA_LOCAL = :LOCAL", Condicao,
         " ORDER BY SEQUENCIAL_TITULO_RECEBER"},
        {{"EMPRESA", DBLookupComboBox3->KeyValue()}, {"LOCAL", EmpresaLocal()}, {"VALOR", Valor}});
    CustomEdit* edit = Edit1->Visible ? static_cast<CustomEdit*>(Edit1) : Edit4;
    if (chave.IsNull()) {
        MessageDlg(Mensagem, MsgDlgType::Error, mbOK);
        if (edit->CanFocus())
            edit->SetFocus();
        // Abort must not return: the lines below would add a null key to the list.
        platform::db::Abort();
    }
    // The key comes from the table as a number: the list holds digits only.
    clausula_in_titulo += (clausula_in_titulo.empty() ? "" : ",") + platform::text::FormatFloat("0", chave.AsFloat());
    // Keys 15 and then 27 give "IN (15,27)". A title entered twice repeats its key, but IN still
    // yields its row once.
    AbreTitulos("AND SEQUENCIAL_TITULO_RECEBER IN (" + clausula_in_titulo + ")");
    Q_Titulo_Aberto.Open();
    // Emptied so that the exit handler, when the focus later leaves the edit, finds no text and
    // does not add the same title again.
    edit->SetText("");
    if (edit->CanFocus())
        edit->SetFocus();
    b_detalhes->Enabled = !Q_Titulo_Aberto.IsEmpty();
}

void TF_Recebimento_Titulo::Edit1Exit(Component*)
{
    const std::string texto = platform::text::Trim(Edit1->Text());
    // The tests run in this order because std::stod throws on an empty or non-numeric text. Zero
    // is ignored without a message.
    if (texto.empty() || texto.find_first_not_of("0123456789") != std::string::npos || std::stod(texto) == 0)
        return;
    InsereTitulo(" AND SEQUENCIAL_TITULO_RECEBER = :VALOR AND DATA_BAIXA IS NULL", Variant(std::stod(texto)),
                 "Título receber inexistente nesta empresa ou já liquidado !");
}

void TF_Recebimento_Titulo::Edit4Exit(Component*)
{
    const std::string texto = platform::text::Trim(Edit4->Text());
    if (texto.empty())
        return;
    // The bank number is looked up without the DATA_BAIXA test, so the lookup itself also finds
    // settled titles. Both values stay text, which keeps leading zeros significant.
    if (ComboBox1->Text() == "Código Barras")
        InsereTitulo(" AND TRIM(NUMERO_TITULO_BANCO) = :VALOR", Variant(texto), "Título receber inexistente nesta empresa!");
    else
        InsereTitulo(" AND TRIM(NUMERO_TITULO) = :VALOR AND DATA_BAIXA IS NULL", Variant(texto),
                     "Título receber inexistente nesta empresa ou já liquidado!");
}

// Insert takes the typed title at once and leaves the focus in its edit for the next one.
void TF_Recebimento_Titulo::InsereTitulos1Click(Component*)
{
    // Read once, before the handlers run, because a message or focus change inside them could
    // alter the active control.
    Control* ativo = ActiveControl();
    if (ativo == Edit1)
        Edit1Exit(Edit1);
    else if (ativo == Edit4)
        Edit4Exit(Edit4);
    else
        return;
    if (ativo->CanFocus())
        ativo->SetFocus();
}

// The search button of the tab in view.
void TF_Recebimento_Titulo::ExecutaConsulta1Click(Component*)
{
    // Nothing happens when neither button is showing, as on the first tab under "Chave", where
    // MostraCriterio hides b_executa.
    for (Button* b : {b_executa, SpeedButton1})
        if (b->Showing())
            b->Click();
}

void TF_Recebimento_Titulo::Edit2Exit(Component*)
{
    const Pessoa& p = ComboBox1->Text() == "Representante" ? kRepresentante : kCliente;
    const std::string codigo = platform::text::Trim(Edit2->Text());
    // An empty or non-numeric code clears the name, so the label does not keep the previous
    // person's.
    Label_Nome->Caption = codigo.empty() || codigo.find_first_not_of("0123456789") != std::string::npos
                              ? ""
                              : platform::text::VarToStr(U_TALVO::RetornaCampo(p.tabela, "razao_social", p.chave, "", Variant(std::stod(codigo))));
}

void TF_Recebimento_Titulo::b_clienteClick(Component*)
{
    const Pessoa& p = ComboBox1->Text() == "Representante" ? kRepresentante : kCliente;
    const Variant escolhido = F_PesquisaGlobal2->Open(std::string("SELECT ") + p.chave + " CODIGO, RAZAO_SOCIAL, " +
                                                          "NOME_FANTASIA FROM " + p.tabela,
                                                      1, 2, 1, pgWordSearch);
    if (escolhido.IsNull())
        return;
    // Setting the text does not count as leaving the edit, so Edit2Exit is called to refresh the
    // name.
    Edit2->SetText(platform::text::FormatFloat("0", escolhido.AsFloat()));
    Edit2Exit(Edit2);
}

void TF_Recebimento_Titulo::b_executaClick(Component*)
{
    const std::string criterio = ComboBox1->Text();
    if (criterio == "Período") {
        // Called before the dates are checked, so a reversed period leaves the list closed instead
        // of showing the former result. Equal dates are accepted and search that single day.
        AbreTitulos(kPeriodo);
        if (DateEdit2->Date() < DateEdit1->Date()) {
            MessageDlg(kDataInicialMaior, MsgDlgType::Error, mbOK);
            DateEdit1->SetText("");
            if (DateEdit1->CanFocus())
                DateEdit1->SetFocus();
        } else {
            Q_Titulo_Aberto.ParamByName("INICIAL").SetValue(Variant(DateEdit1->Date()));
            Q_Titulo_Aberto.ParamByName("FINAL").SetValue(Variant(DateEdit2->Date()));
            Q_Titulo_Aberto.Open();
        }
    } else if (criterio == "Cliente" || criterio == "Representante") {
        const std::string codigo = platform::text::Trim(Edit2->Text());
        const std::string mes = platform::text::Trim(Edit_Mes->Text());
        // Empty texts pass this test, since nothing in them is a non-digit; the code is tested for
        // empty below and an empty month becomes 0.
        const bool numeros = codigo.find_first_not_of("0123456789") == std::string::npos &&
                             mes.find_first_not_of("0123456789") == std::string::npos;
        // Without a code the list stays closed; the tab is still brought forward.
        Q_Titulo_Aberto.Close();
        if (!codigo.empty() && numeros && std::stod(codigo) != 0) {
            const Pessoa& p = criterio == "Representante" ? kRepresentante : kCliente;
            // Month 3 is bound as "03" and compared with the two-digit month of the due date. An
            // empty month is bound as "00", which DECODE takes as the number 0, so the month is
            // compared with itself and any month passes.
            AbreTitulos(std::string(p.condicao) +
                        "AND TO_CHAR(Data_Vencimento, 'MM') = DECODE( :MES, 0, TO_CHAR(Data_Vencimento, 'MM'), :MES ) ");
            Q_Titulo_Aberto.ParamByName("codigo").SetValue(Variant(std::stod(codigo)));
            Q_Titulo_Aberto.ParamByName("MES").SetValue(
                Variant(platform::text::FormatFloat("00", mes.empty() ? 0 : std::stod(mes))));
            Q_Titulo_Aberto.Open();
        }
    }
    PageControl1->SetActivePage(TabSheet1);
    b_detalhes->Enabled = Q_Titulo_Aberto.Active() && !Q_Titulo_Aberto.IsEmpty();
}

void TF_Recebimento_Titulo::DataBaseEnter(Component*) { v_data_base = DataBase->Date(); }

void TF_Recebimento_Titulo::DataBaseExit(Component*)
{
    if (DataBase->Date() == v_data_base)
        return;
    // Stored so that a second exit with the same date does not run the query again.
    v_data_base = DataBase->Date();
    Reativa_Sql();
}

void TF_Recebimento_Titulo::DBLookupComboBox1CloseUp(Component*)
{
    Control* foco = ActiveControl();
    // While the focus is in a date edit the choice is not copied, and DBLookupComboBox3, which
    // supplies the EMPRESA parameter, keeps its company.
    for (const Control* data : std::initializer_list<const Control*>{DataBase, DateEdit1, DateEdit2, DateEdit3, DateEdit4})
        if (foco == data)
            return;
    DBLookupComboBox3->SetKeyValue(DBLookupComboBox1->KeyValue());
}

void TF_Recebimento_Titulo::b_detalhesClick(Component*)
{
    if (!Q_Titulo_Aberto.Active() || Q_Titulo_Aberto.IsEmpty())
        return;
    auto* lista = Create<TF_Titulo_Receber_Novo>(this);
    F_Titulo_Receber_Novo = lista;
    try {
        auto& q = lista->Q_Titulo_Receber;
        q.Close();
        q.ParamByName("empresa").SetValue(Q_Titulo_Aberto.FieldByName("CODIGO_EMPRESA").AsVariant());
        q.ParamByName("chave").SetValue(Q_Titulo_Aberto.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsVariant());
        for (const char* estado : {"aberto", "liquidado", "vencido"})
            q.ParamByName(estado).SetValue(Variant("S"));
        q.Open();
        auto* detalhe = F_Titulo_Receber_Novo_Detalhe.get();
        // Everything is disabled first and the exit button enabled afterwards; in the reverse
        // order the user would have no active exit button.
        U_TALVO::HabilitaControles(*detalhe, false);
        detalhe->B_Sair->Enabled = true;
        detalhe->AlteraRegistro(q);
    } catch (...) {
        // The list form is released on the failure path too, before the error goes on to the
        // caller.
        lista->Release();
        throw;
    }
    lista->Release();
}
