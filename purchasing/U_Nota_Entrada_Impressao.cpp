/*
 * Completes the list's current invoice with a customer, a rural property and a carrier before it
 * is printed. The three code edits work alike: leaving one, or choosing in its search, runs its
 * exit, which finds the name and passes the code on to the list's query. FormShow loads the
 * invoice and puts it in edit, so it has to run before the exits that write. OK repeats the exits,
 * checks the customer and saves. The billing method read at each show decides which fields are
 * visible and which property table is used.
 */
#include "purchasing/U_Nota_Entrada_Impressao.h"

#include "core/C_DetailGrid2.h"
#include "core/C_PesquisaGlobal.h"
#include "core/U_TALVO.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_Nota_Entrada_Controles.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

using namespace platform::ui;
using platform::db::Field;
using platform::text::Variant;

namespace {

// The code of an edit as a number; Null when blank or no number.
Variant Codigo(const Edit& E)
{
    // "12" gives 12, while "" and "12a" give Null rather than 0. That Null makes Nome skip the
    // look-up and clears the invoice's field.
    double valor = 0;
    return platform::text::TryStrToFloat(platform::text::Trim(E.Text()), valor) ? Variant(valor) : Variant::Null();
}

// Binds the code to :CODIGO, so each Sql passed here must use that parameter name. A Null code
// skips the database and gives an empty name, which clears the label.
std::string Nome(const std::string& Sql, const Variant& Codigo)
{
    return Codigo.IsNull() ? std::string()
                           : platform::text::VarToStr(U_TALVO::PrimeiroValor({Sql}, {{"CODIGO", Codigo}}));
}

}

// Pairs each field with its own exit and search through member pointers; the invoice's values are
// not read here but each time the dialog shows.
TF_Nota_Entrada_Impressao::TF_Nota_Entrada_Impressao(Component* AOwner, TF_Nota_Entrada_Novo& Lista)
    : TFilter(AOwner, "F_Nota_Entrada_Impressao"), lista_(Lista)
{
    Caption = "Impressão";
    Width = 520;
    Height = 200;
    BorderStyle = platform::ui::BorderStyle::Dialog;
    Position = FormPosition::ScreenCenter;
    Cliente = CriaCampo("Cliente", "Cliente", 48, &TF_Nota_Entrada_Impressao::ClienteExit,
                        &TF_Nota_Entrada_Impressao::PesquisaCliente);
    Propriedade = CriaCampo("Propriedade", "Propriedade", 76, &TF_Nota_Entrada_Impressao::PropriedadeExit,
                            &TF_Nota_Entrada_Impressao::PesquisaPropriedade);
    Transportadora = CriaCampo("Transportadora", "Transportadora", 104, &TF_Nota_Entrada_Impressao::TransportadoraExit,
                               &TF_Nota_Entrada_Impressao::PesquisaTransportadora);
    OnShow = [this](Component* s) { FormShow(s); };
}

// Derives the component names from Nome: "Cliente" gives lblCliente, edCliente, b_Cliente and
// lblNomeCliente. The member pointers are called on this form.
TF_Nota_Entrada_Impressao::Campo TF_Nota_Entrada_Impressao::CriaCampo(const std::string& Nome, const char* Titulo, int Topo,
                                                                      void (TF_Nota_Entrada_Impressao::*Saida)(),
                                                                      void (TF_Nota_Entrada_Impressao::*Pesquisa)())
{
    using U_Nota_Entrada_Controles::Cria;
    Campo c{Cria<Label>(this, "lbl" + Nome, this, 8, Topo + 3, 100, Titulo), Cria<Edit>(this, "ed" + Nome, this, 110, Topo, 80),
            Cria<SpeedButton>(this, "b_" + Nome, this, 192, Topo, 22, "..."),
            Cria<Label>(this, "lblNome" + Nome, this, 220, Topo + 3, 280)};
    c.codigo->OnExit = [this, Saida](Component*) { (this->*Saida)(); };
    c.pesquisa->OnClick = [this, Pesquisa](Component*) { (this->*Pesquisa)(); };
    // The button is captured as a pointer copy because c is a local that is gone when a key is
    // pressed. F3 respects a disabled button.
    c.codigo->OnKeyDown = [botao = c.pesquisa](Component*, int& Key, ShiftState) {
        if (Key == VK_F3 && botao->Enabled)
            botao->Click();
    };
    return c;
}

// The controls of the billing method, the invoice's values in them, the record in edit.
void TF_Nota_Entrada_Impressao::FormShow(Component*)
{
    auto& nota = lista_.Q_Nota_Entrada;
    // Read before the first MetodoA() below, which compares this text.
    calculoFaturamento_ = platform::text::VarToStr(U_TALVO::LeConfiguracao("calculo_faturamento"));
    Transportadora.codigo->SetText(nota.FieldByName("SEQUENCIAL_TRANSPORTADORA").DisplayText());
    TransportadoraExit();
    Cliente.codigo->SetText(nota.FieldByName("CODIGO_CLIENTE").DisplayText());
    Cliente.nome->Caption = nota.FieldByName("RAZAO_SOCIAL_CLIENTE").DisplayText();
    // METODO_A shows customer and property, METODO_C the property alone, and other methods the
    // customer alone.
    const bool metodoC = calculoFaturamento_ == "METODO_C";
    for (Control* c : {static_cast<Control*>(Propriedade.rotulo), static_cast<Control*>(Propriedade.codigo),
                       static_cast<Control*>(Propriedade.pesquisa), static_cast<Control*>(Propriedade.nome)})
        c->Visible = MetodoA() || metodoC;
    for (Control* c : {static_cast<Control*>(Cliente.rotulo), static_cast<Control*>(Cliente.codigo),
                       static_cast<Control*>(Cliente.pesquisa), static_cast<Control*>(Cliente.nome)})
        c->Visible = !metodoC;
    Propriedade.codigo->SetText(MetodoA() || metodoC ? nota.FieldByName("ID_PROPRIEDADE_RURAL").DisplayText() : "");
    if (MetodoA()) {
        Propriedade.nome->Caption =
            Nome("SELECT DESCRICAO FROM TALVO_PEC.PROPRIEDADE_RURAL WHERE ID_PROPRIEDADE_RURAL = :CODIGO",
                 Codigo(*Propriedade.codigo));
        lista_.situacao_impressao = nota.FieldByName("CODIGO_CLIENTE").AsFloat() != 0 ? "I" : "G";
    }
    // An insert or edit already under way is kept as it is.
    if (nota.State() == platform::db::DatasetState::Browse)
        nota.Edit();
    lista_.id_propriedade = 0;
}

// Writes without testing the state, so the record must already be in edit. The name is a joined
// column that the update does not store; setting it keeps the list's row in step with the code.
void TF_Nota_Entrada_Impressao::ClienteExit()
{
    const Variant codigo = Codigo(*Cliente.codigo);
    auto& nota = lista_.Q_Nota_Entrada;
    nota.FieldByName("CODIGO_CLIENTE").SetValue(codigo);
    Cliente.nome->Caption = Nome("SELECT RAZAO_SOCIAL FROM TALVO_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CODIGO", codigo);
    nota.FieldByName("RAZAO_SOCIAL_CLIENTE").SetAsString(Cliente.nome->Caption);
}

void TF_Nota_Entrada_Impressao::PropriedadeExit()
{
    const Variant codigo = Codigo(*Propriedade.codigo);
    // Method A and the other methods keep properties in different schemas, so a code must be
    // looked up in the table it was chosen from. Outside A the invoice field is left to B_OKClick.
    if (!MetodoA()) {
        Propriedade.nome->Caption =
            Nome("SELECT ENDERECO FROM TALVO_COOP.PROPRIEDADE_RURAL WHERE ID_PROPRIEDADE_RURAL = :CODIGO", codigo);
        return;
    }
    Propriedade.nome->Caption =
        Nome("SELECT DESCRICAO FROM TALVO_PEC.PROPRIEDADE_RURAL WHERE ID_PROPRIEDADE_RURAL = :CODIGO", codigo);
    lista_.Q_Nota_Entrada.FieldByName("ID_PROPRIEDADE_RURAL").SetValue(codigo);
}

void TF_Nota_Entrada_Impressao::TransportadoraExit()
{
    const Variant codigo = Codigo(*Transportadora.codigo);
    auto& nota = lista_.Q_Nota_Entrada;
    // FormShow calls this exit before it puts the record in edit; in browse just the name is
    // looked up.
    if (nota.State() != platform::db::DatasetState::Browse)
        nota.FieldByName("SEQUENCIAL_TRANSPORTADORA").SetValue(codigo);
    Transportadora.nome->Caption =
        Nome("SELECT RAZAO_SOCIAL FROM TALVO_VEN.TRANSPORTADORA WHERE SEQUENCIAL_TRANSPORTADORA = :CODIGO", codigo);
}

void TF_Nota_Entrada_Impressao::Pesquisa(Campo& Alvo, const std::string& Sql, void (TF_Nota_Entrada_Impressao::*Saida)(),
                                         const Variant& Cliente)
{
    F_PesquisaGlobal->Query.SQL().Clear();
    F_PesquisaGlobal->Query.SQL().Add(Sql);
    // The Sql must contain :CLIENTE exactly when a customer is passed.
    if (!Cliente.IsNull())
        F_PesquisaGlobal->Query.ParamByName("CLIENTE").SetValue(Cliente);
    // Each search here selects the name first and the code second; the code is what goes into the
    // edit.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = false;
    Variant escolhido;
    F_PesquisaGlobal->Open(escolhido);
    // Without a choice the edit, the name and the invoice stay as they were.
    if (escolhido.IsNull())
        return;
    Alvo.codigo->SetText(escolhido.AsString());
    (this->*Saida)();
}

void TF_Nota_Entrada_Impressao::PesquisaCliente()
{
    Pesquisa(Cliente,
             "SELECT RAZAO_SOCIAL \"Razão Social\", CODIGO_CLIENTE \"Código\", CGC \"CGC\", NOME_FANTASIA \"Fantasia\""
             " FROM TALVO_FIN.CLIENTE",
             &TF_Nota_Entrada_Impressao::ClienteExit);
}

// The properties of the invoice customer's entity, when it has a customer, for a method other than A.
void TF_Nota_Entrada_Impressao::PesquisaPropriedade()
{
    if (MetodoA()) {
        Pesquisa(Propriedade,
                 "SELECT DESCRICAO \"Descrição\", ID_PROPRIEDADE_RURAL \"Código\" FROM TALVO_PEC.PROPRIEDADE_RURAL",
                 &TF_Nota_Entrada_Impressao::PropriedadeExit);
        return;
    }
    const Variant cliente = lista_.Q_Nota_Entrada.FieldByName("CODIGO_CLIENTE").AsVariant();
    // One flag decides both the WHERE and the binding of :CLIENTE, so the text and its parameters
    // agree. A null or 0 customer lists the properties of all entities.
    const bool comCliente = !cliente.IsNull() && cliente.AsFloat() != 0;
    Pesquisa(Propriedade,
             "SELECT P.ENDERECO \"Endereço\", P.ID_PROPRIEDADE_RURAL \"Código\" FROM TALVO_COOP.PROPRIEDADE_RURAL P" +
                 std::string(comCliente ? " WHERE P.ID_ENTIDADE = (SELECT C.ID_ENTIDADE FROM TALVO_FIN.CLIENTE C"
                                          " WHERE C.CODIGO_CLIENTE = :CLIENTE)"
                                        : ""),
             &TF_Nota_Entrada_Impressao::PropriedadeExit, comCliente ? cliente : Variant::Null());
}

void TF_Nota_Entrada_Impressao::PesquisaTransportadora()
{
    Pesquisa(Transportadora,
             "SELECT RAZAO_SOCIAL \"Razão Social\", SEQUENCIAL_TRANSPORTADORA \"Código\" FROM TALVO_VEN.TRANSPORTADORA",
             &TF_Nota_Entrada_Impressao::TransportadoraExit);
}

// The exits once more, the customer checked, the invoice's customer CNPJ and property completed and saved.
void TF_Nota_Entrada_Impressao::B_OKClick(Component*)
{
    // Repeated because an edit that still has the focus may not have run its exit.
    ClienteExit();
    PropriedadeExit();
    TransportadoraExit();
    auto& nota = lista_.Q_Nota_Entrada;
    // METODO_C hides the customer, so it is not checked. A blank code is refused too, as comparing
    // with NULL counts no row. Returning without a ModalResult keeps the dialog open.
    if (calculoFaturamento_ != "METODO_C" &&
        U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CODIGO"},
                               {{"CODIGO", nota.FieldByName("CODIGO_CLIENTE").AsVariant()}})
                .AsInteger() == 0) {
        MessageDlg(U_Nota_Entrada_Impressao::kClienteNaoCadastrado, MsgDlgType::Error, mbOK);
        return;
    }
    // The supplier's CNPJ is taken over just when a customer is registered under that same number.
    if (platform::text::Trim(nota.FieldByName("CGC_CLIENTE").DisplayText()).empty())
        nota.FieldByName("CGC_CLIENTE").SetAsString(platform::text::VarToStr(U_TALVO::PrimeiroValor(
            {"SELECT CGC FROM TALVO_FIN.CLIENTE WHERE CGC = :CGC"}, {{"CGC", nota.FieldByName("CGC_FORNECEDOR").AsVariant()}})));
    const Variant propriedade = Codigo(*Propriedade.codigo);
    if (!propriedade.IsNull())
        lista_.id_propriedade = propriedade.AsFloat();
    nota.FieldByName("ID_PROPRIEDADE_RURAL").SetValue(propriedade);
    if (nota.State() == platform::db::DatasetState::Edit) {
        // A failed save drops the edit before the error goes on, and mrOk is not reached.
        try {
            C_DetailGrid2::GravaRegistro(nota, {});
        } catch (...) {
            nota.Cancel();
            throw;
        }
    }
    ModalResult = mrOk;
}

void TF_Nota_Entrada_Impressao::B_CancelaClick(Component*)
{
    // An OK whose save failed may already have set the property; 0 keeps it from leaving with a
    // cancelled dialog.
    lista_.id_propriedade = 0;
    ModalResult = mrCancel;
}
