/*
 * Builds the Bradesco and HSBC tabs of the payment detail form and keeps them in step with the
 * payment modality of the current row. Two static tables describe, per modality, the page to show,
 * its caption, the fields to lock and the column values to write. A pick in a tab's combo goes
 * through EscolheModalidade and a stored code through AplicaModalidadeGravada; both end in
 * AplicaItem, which hands over to the bank's own state routine. Several controls bind to one
 * column, so pages share values. CriaAbaBradesco and CriaAbaHSBC must run before the modality
 * methods, which use the controls they store.
 */
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "core/U_TALVO.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Controles.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>

using namespace platform::ui;
using namespace U_Titulo_Pagar_Detalhe_Modalidade;
using namespace U_Titulo_Pagar_Detalhe_Modalidade::Controles;
using platform::db::DatasetState;
using platform::text::Variant;

namespace U_Titulo_Pagar_Detalhe_Modalidade {

// Pagina counts from 0 here and is used directly as the index into PageControl2, so it must follow
// the order in which CriaAbaBradesco creates its pages: 0 credit, 1 DOC/TED, 2 third-party title,
// 3 cheque, 4 DDA. ConfiguraTelaBradesco repeats the pages, captions and insert values in a table
// of its own, so a change here usually needs the same change there.
const std::vector<ItemModalidade>& ModalidadesBradesco()
{
    // Built on the first call and kept for the life of the program, so references to the list and
    // pointers to its entries stay valid.
    static const std::vector<ItemModalidade> itens = {
        {.Texto = "Crédito Conta Corrente", .Codigo = "01", .Pagina = 0, .Titulo = "Crédito em Conta Corrente",
         .Valor = Estado::Editavel, .Sempre = {{"INSTRUCAO", ""}}, .NaInclusao = {{"TIPO_DOCUMENTO", "05"}},
         .Documento = Visao::Visivel, .Hora = Visao::Oculta},
        {.Texto = "Cheque OP - Ordem Pagamento", .Codigo = "02", .Pagina = 3, .Titulo = nullptr,
         .Valor = Estado::Bloqueado},
        {.Texto = "DOC - Documento Ordem de Crédito", .Codigo = "03", .Pagina = 1,
         .Titulo = "DOC - Documento de Ordem de Crédito", .Valor = Estado::Editavel, .Servico = Estado::Editavel,
         .Hora = Visao::Oculta},
        {.Texto = "Crédito Conta Corrente Real Time", .Codigo = "05", .Pagina = 0,
         .Titulo = "Crédito em Conta Corrente Real Time", .Valor = Estado::Editavel, .Documento = Visao::Oculta,
         .Hora = Visao::Visivel},
        {.Texto = "TED CIP", .Codigo = "07", .Pagina = 1, .Titulo = "TED CIP", .Valor = Estado::Bloqueado,
         .NaInclusao = {{"CAMPO_LIVRE", "C"}}, .Servico = Estado::Editavel, .Hora = Visao::Visivel},
        {.Texto = "TED STR", .Codigo = "08", .Pagina = 1, .Titulo = "TED STR", .Valor = Estado::Editavel,
         .Servico = Estado::Editavel, .Hora = Visao::Visivel},
        {.Texto = "Título de Terceiro (Boleto Bancário)", .Codigo = "31", .Pagina = 2, .Titulo = nullptr,
         .Valor = Estado::Bloqueado, .SaidaBancoBoleto = true},
        {.Texto = "Rastreamento de Titulo (DDA)", .Codigo = "30", .Pagina = 4, .Titulo = "Rastreamento de Titulos (DDA)"},
    };
    return itens;
}

// Pagina counts from 1 here, and AplicaItem takes 1 off to get the index into PageControl3. Codes
// overlap with the Bradesco list but mean other things: "02" is a cheque order there and an
// administrative credit here. A code must therefore be looked up in the list of its own tab.
const std::vector<ItemModalidade>& ModalidadesHSBC()
{
    using Valores = std::vector<std::pair<const char*, const char*>>;
    // Writing these two blanks drops an INSS code and description left by an earlier choice. The
    // credit page entries that hide the INSS panel carry them, since the user could no longer see
    // or remove the old values.
    const Valores semInss = {{"CODIGO_PARAMETRO_PAG_INSS", ""}, {"DESCRICAO_PARAMETRO_PAG_INSS", ""}};
    // Takes its argument by value, so semInss stays as it is. For "05" the result holds three
    // writes: TIPO_CONTA "2", then the two INSS columns blank.
    auto com = [&](Valores valores) {
        valores.insert(valores.end(), semInss.begin(), semInss.end());
        return valores;
    };
    // The entries copy semInss and the results of com, so nothing in the static list refers to the
    // locals of the first call. The last entry, with a blank text, an empty code and page -1, is a
    // line in the combo that selects nothing.
    static const std::vector<ItemModalidade> itens = {
        {.Texto = "Crédito Conta Corrente", .Codigo = "01", .Pagina = 1, .Titulo = "Crédito em Conta Corrente",
         .Valor = Estado::Editavel, .Sempre = semInss, .NaInclusao = {{"TIPO_CONTA", "1"}},
         .Agencia = Estado::Editavel, .Conta = Estado::Editavel, .Banco399 = true, .Servico = Estado::Editavel,
         .Inss = Visao::Oculta},
        {.Texto = "Crédito Administrativo", .Codigo = "02", .Pagina = 1, .Titulo = "Crédito Administrativo",
         .Sempre = semInss, .Agencia = Estado::Editavel, .Conta = Estado::Bloqueado, .Banco399 = true,
         .Servico = Estado::Editavel, .Inss = Visao::Oculta},
        {.Texto = "DOC - Documento de Crédito", .Codigo = "03", .Pagina = 1,
         .Titulo = "DOC - Documento de Ordem de Crédito", .Valor = Estado::Editavel, .Sempre = semInss,
         .Agencia = Estado::Editavel, .Conta = Estado::Editavel, .Servico = Estado::Editavel, .Inss = Visao::Oculta},
        {.Texto = "Crédito em Conta Poupança", .Codigo = "05", .Pagina = 1, .Titulo = "Crédito em Conta Poupança",
         .Valor = Estado::Editavel, .Sempre = com({{"TIPO_CONTA", "2"}}), .Agencia = Estado::Bloqueado,
         .Conta = Estado::Editavel, .Banco399 = true, .Servico = Estado::Editavel, .Inss = Visao::Oculta},
        {.Texto = "Emissão de Cheque Salário", .Codigo = "07", .Pagina = 1, .Titulo = "Emissão de Cheque Salário",
         .Sempre = semInss, .Agencia = Estado::Bloqueado, .Conta = Estado::Bloqueado, .Banco399 = true,
         .Servico = Estado::Editavel, .Inss = Visao::Oculta},
        {.Texto = "Arrecadação de Tributos Federais", .Codigo = "34", .Pagina = 1,
         .Titulo = "Arrecadação de Tributos Federeais", .Sempre = {{"FINALIDADE_DOC", "95"}},
         .Agencia = Estado::Bloqueado, .Conta = Estado::Bloqueado, .Banco399 = true, .Servico = Estado::Bloqueado,
         .Inss = Visao::Visivel},
        {.Texto = "Liquidação de Títulos em Carteira de Cobrança no HSBC", .Codigo = "30", .Pagina = 2,
         .Titulo = "Liquidação de Títulos em Carteira de Cobrança no HSBC",
         .Sempre = {{"TIPO_CONTA", "1"}, {"FINALIDADE_DOC", "1"}}, .Banco399 = true, .SaidaBancoBoleto = true},
        {.Texto = "Liquidação de Títulos em Carteira em outros Bancos", .Codigo = "31", .Pagina = 2,
         .Titulo = "Liquidação de Títulos em Carteira de Cobrança em outros Bancos",
         .Sempre = {{"TIPO_CONTA", "1"}, {"FINALIDADE_DOC", "1"}}},
        {.Texto = " ", .Codigo = "", .Pagina = -1, .Titulo = nullptr},
    };
    return itens;
}

// Returns a pointer into Lista, which has to outlive it, or null when no entry has the code.
const ItemModalidade* ItemDoCodigo(const std::vector<ItemModalidade>& Lista, const std::string& Codigo)
{
    // The test for an empty code matters for the HSBC list, whose blank entry has an empty code.
    // Without it a row with no modality would match that entry and take its page, -1, into
    // AplicaItem.
    for (const auto& item : Lista)
        if (!Codigo.empty() && Codigo == item.Codigo)
            return &item;
    return nullptr;
}

}

namespace {

// Offered on both the credit page and the DDA page over TIPO_DOCUMENTO. Two defaults rely on these
// codes: "05" when modality "01" is chosen on a new row, and "01" from TipoContaDDAExit.
const Itens kTipoDocumento = {{"01- Nota Fiscal / Fatura", "01"},
                              {"02 - Fatura", "02"},
                              {"03 - Nota Fiscal", "03"},
                              {"04 - Duplicata", "04"},
                              {"05 - Outros", "05"}};
// One-digit codes for TIPO_CONTA, the column that the DOC page fills with the two-digit codes of
// kTipoContaDoc. "1" and "01" are different values here, and rgFinalidadeDocExit turns the short
// form into "01".
const Itens kTipoContaSimples = {{"1 - Conta Corrente", "1"}, {"2 - Poupança", "2"}};
// Stored in CAMPO_LIVRE, which the DDA page also shows as a free text of up to 25 characters. "D"
// is the value that switches the DOC page to the short list of purposes.
const Itens kTipoDocTed = {{"C (Outra Titularidade)", "C"}, {"D (Mesma Titularidade)", "D"}};
const Itens kFinalidadeGeral = {{"Crédito em Conta Corrente", "1"},
                                {"Pagamento de Aluguel/Condomínios", "2"},
                                {"Pagamento de Duplicatas/Títulos", "3"},
                                {"Pagamento de Dividendos", "4"},
                                {"Pagamento de Mensalidades Escolares", "5"},
                                {"Pagamento de Salários", "6"},
                                {"Pagamento de Fornec/Honor.", "7"},
                                {"Operações de Câmbio/Fundos/Bolsa Valores", "8"},
                                {"Repasse Arrec./Pagto Tributos", "9"},
                                {"Transferência Internac. em Reais", "10"},
                                {"DOC/TED para Poupança", "11"},
                                {"DOC/TED para Depósito Judicial", "12"},
                                {"Pensão Alimentícia", "13"},
                                {"Restituição de Imposto de Renda", "14"},
                                {"Outros", "99"}};
// Both codes are also in kFinalidadeGeral, so "1" or "12" has an entry whichever of the two groups
// is showing. A value such as "6" has none here.
const Itens kFinalidadeJudicial = {{"Crédito em Conta Corrente", "1"}, {"DOC para Depósito Judicial", "12"}};
// The leading zero is part of the code. The first digit separates individual accounts, "01" to
// "03", from joint ones, "11" to "13".
const Itens kTipoContaDoc = {{"Conta Corrente Individual", "01"},
                             {"Conta Poupança Individual", "02"},
                             {"Cota Depósito judicial/Dep. consignação Individual", "03"},
                             {"Conta Corrente Conjunta", "11"},
                             {"Conta Poupança Conjunta", "12"},
                             {"Conta depósito judicial/Dep. consignação conjunta", "13"}};
// Goes into FINALIDADE_DOC like the Bradesco purposes, but the codes do not mean the same: "10" is
// dividends here and an international transfer in kFinalidadeGeral.
const Itens kServicoHSBC = {{"Pagamento de Dividendos", "10"},
                            {"Pagamento de Fornecedores", "20"},
                            {"Paramento de Tributos de Impostos", "22"},
                            {"Pagamento de Empréstimos", "34"},
                            {"Pagamento de Comissões", "36"},
                            {"Pagamento de Lojistas ", "40"},
                            {"Pagamento Despesas Viajante em Trânsito", "60"},
                            {"Pag. Adiantamento/Acerto despesa de Viagens", "61"},
                            {"Reembolso de Despesas", "62"},
                            {"Reembolso Autorizado", "70"},
                            {"Pagamento de Benefícios (Complementação Aposentaria/Pensão)", "90"},
                            {"Pagamento Assistência Médica/Odontológica", "91"},
                            {"Pagamento PIS/PASEP", "92"},
                            {"Pagamento da Guia da Previdência Social", "95"},
                            {"Pagamento Salário", "30"},
                            {"Pagamento Adiantamento Salário", "31"},
                            {"Pagamento Décimo Terceiro", "32"},
                            {"Pagamento de Férias", "33"},
                            {"Pagamento Aposentadoria/Outras", "39"}};

// The texts go in one by one in the order of lista, because EscolheModalidade uses the combo's
// ItemIndex as an index into that same list. Sorting or filtering the combo would pick the wrong
// modality.
DBComboBox* CriaListaModalidade(Form& form, Control* parent, const std::string& name, platform::db::DataSource& fonte,
                                const std::vector<ItemModalidade>& lista)
{
    auto* combo = Posiciona(new DBComboBox(&form, name, parent), 8, 20, 300);
    combo->Style = ComboStyle::DropDownList;
    combo->SetDataSource(&fonte);
    combo->SetDataField("DESCRICAO_MODALIDADE");
    for (const auto& item : lista)
        combo->Items.push_back(item.Texto);
    // A choice is made with the mouse only.
    combo->OnKeyPress = [](Component*, char& Key) { Key = 0; };
    // Keys such as the arrows produce no character, so cancelling the key press alone would still
    // let them change the selection.
    combo->OnKeyDown = [](Component*, int& Key, ShiftState) { Key = 0; };
    return combo;
}

RadioGroup* CriaEscolhaLeiaute(Form& form, Control* parent, const std::string& name)
{
    auto* escolha = Posiciona(new RadioGroup(&form, name, parent), 400, 4, 180, 60);
    escolha->Items = {"Código de Barra", "Linha Digitável"};
    // Set before CriaPaginaBoleto attaches OnClick, so that handler, which reads MainTable and
    // rebuilds the grid, does not run while the form is being built.
    escolha->SetItemIndex(0);
    return escolha;
}

TabSheet* CriaPagina(Form& form, PageControl* paginas, const std::string& name, const std::string& caption)
{
    auto* pagina = new TabSheet(&form, name, paginas);
    pagina->Caption = caption;
    return pagina;
}

// Intocado leaves both the lock and the colour as the previous modality set them. Otherwise the
// two change together, so a locked edit has the menu colour and an open one the window colour.
void Pinta(DBEdit* edit, Estado estado)
{
    if (estado == Estado::Intocado)
        return;
    edit->ReadOnly = estado == Estado::Bloqueado;
    edit->Color = edit->ReadOnly ? clMenu : clWindow;
}

// Intocada keeps the current visibility, whatever an earlier modality made of it.
void Mostra(Control* controle, Visao visao)
{
    if (visao != Visao::Intocada)
        controle->Visible = visao == Visao::Visivel;
}

// The suffix keeps the component names unique, as three Bradesco pages each have such a panel over
// the same column. CriaAbaBradesco later finds the DOC page's edit by the name built here,
// "dbeHoraSaldo" plus "Doc".
Panel* CriaHoraSaldo(Form& form, Control* pai, const std::string& sufixo, platform::db::DataSource& fonte, int left,
                     int top)
{
    auto* painel = Painel(form, pai, "pnlHoraSaldo" + sufixo, left, top, 180, 40);
    Rotulo(form, painel, "lblHoraSaldo" + sufixo, "Hora Consulta Saldo", 0, 0, 170);
    Campo(form, painel, "dbeHoraSaldo" + sufixo, fonte, "HORA_CONSULTA_SALDO", 0, 16, 60)->EditMask = "!90:00;1;_";
    return painel;
}

// The header of both tabs: the modality list, the value, the favoured party with its person kind and
// CNPJ/CPF; below it the tab's page control.
struct Cabecalho {
    DBComboBox* Lista;
    DBEdit* Valor;
    DBEdit* Favorecido;
    DBEdit* CnpjCpf;
    DBRadioGroup* Pessoa;
    PageControl* Paginas;
};
// Both tabs bind the same columns, while sufixo and the names passed in keep the components apart.
// The modality texts in itens must come from the list that the tab's OnChange later hands to
// EscolheModalidade.
Cabecalho CriaCabecalho(Form& form, TabSheet* tab, platform::db::DataSource& fonte, const std::string& sufixo,
                        const std::string& rotuloLista, const std::string& lista,
                        const std::vector<ItemModalidade>& itens, const std::string& valor, const char* fisica,
                        const std::string& paginas)
{
    Cabecalho c;
    Rotulo(form, tab, "lblModalidade" + sufixo, rotuloLista, 8, 4, 150);
    c.Lista = CriaListaModalidade(form, tab, lista, fonte, itens);
    Rotulo(form, tab, "lblValor" + sufixo, "Valor", 320, 4, 80);
    c.Valor = Campo(form, tab, valor, fonte, "VALOR", 320, 20, 100);
    Rotulo(form, tab, "lblFavorecido" + sufixo, "Favorecido", 8, 46, 100);
    c.Favorecido = Campo(form, tab, "dbeFavorecido" + sufixo, fonte, "RAZAO_SOCIAL_FAVORECIDO", 8, 62, 250);
    c.Favorecido->CharCase = EditCharCase::UpperCase;
    c.Pessoa = Grupo(form, tab, "rgTipoPessoa" + sufixo, fonte, "TIPO_PESSOA_FAVORECIDO", {{fisica, "F"}, {"Jurídica", "J"}},
                     268, 46, 160, 40);
    c.Pessoa->Columns = 2;
    Rotulo(form, tab, "lblCnpjCpf" + sufixo, "CNPJ/CPF", 436, 46, 80);
    c.CnpjCpf = Campo(form, tab, "dbeCnpjCpf" + sufixo, fonte, "CNPJ_CPF_FAVORECIDO", 436, 62, 150);
    c.Paginas = Posiciona(new PageControl(&form, paginas, tab), 4, 94, 860, 456);
    return c;
}

}

// Serves both tabs. A row that is not being edited, or an empty name, leaves the person kind as it
// is.
void TF_Titulo_Pagar_Detalhe_Modalidade::FavorecidoExit(Component*)
{
    if (Editavel(*MainTable) && !MainTable->FieldByName("RAZAO_SOCIAL_FAVORECIDO").AsString().empty())
        MainTable->FieldByName("TIPO_PESSOA_FAVORECIDO").SetAsString("F");
}

// Returns the edit but not its search button; callers that need the button look it up by the name
// given in Pesquisa. OnExit is left for the caller, since the rule on leaving the bank differs
// from page to page.
DBEdit* TF_Titulo_Pagar_Detalhe_Modalidade::CriaBancoFornecedor(TabSheet* Pagina, const std::string& Edit,
                                                                const std::string& Pesquisa)
{
    Rotulo(*this, Pagina, "lbl" + Edit, "Banco do Fornecedor", 8, 4, 150);
    auto* banco = Campo(*this, Pagina, Edit, DS_, "CODIGO_BANCO_FORNECEDOR", 8, 20, 60);
    auto* pesquisa = Botao(*this, Pagina, Pesquisa, "...", 72, 20);
    pesquisa->OnClick = [this, banco](Component*) { PesquisaBanco(banco); };
    // Ties the edit to its search button, so the search can be reached from the keyboard too.
    PesquisaPorF3(banco, pesquisa);
    return banco;
}

// The result follows the order of Nomes: branch, branch digit, account, account digit. CriaAbaHSBC
// relies on that order when it stores the four edits; the Bradesco pages ignore the result.
std::array<DBEdit*, 4> TF_Titulo_Pagar_Detalhe_Modalidade::CriaContaFornecedor(TabSheet* Pagina,
                                                                               const std::array<std::string, 4>& Nomes,
                                                                               const std::string& RotuloConta)
{
    const std::string rotulos[] = {"Agência do Fornecedor", "Dígito", RotuloConta, "Dígito"};
    const char* colunas[] = {"CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR",
                             "DIGITO_CONTA_FORNECEDOR"};
    const int lefts[] = {8, 140, 190, 330};
    std::array<DBEdit*, 4> edits{};
    // Odd positions are the check digits and get the narrow sizes. The branch edit runs from 8 to
    // 138 and its digit from 140 to 180; the account edit runs from 190 to 320 and its digit
    // starts at 330.
    for (size_t i = 0; i < 4; ++i) {
        Rotulo(*this, Pagina, "lbl" + Nomes[i], rotulos[i], lefts[i], 46, i % 2 ? 45 : 135);
        edits[i] = Campo(*this, Pagina, Nomes[i], DS_, colunas[i], lefts[i], 62, i % 2 ? 40 : 130);
    }
    return edits;
}

// The order of the CriaPagina calls is what gives each page its index, and the Pagina values in
// ModalidadesBradesco, the rules in ConfiguraTelaBradesco and the fixed 2 and 4 in AplicaItem
// depend on it. A new page belongs at the end, or all of these have to move with it.
void TF_Titulo_Pagar_Detalhe_Modalidade::CriaAbaBradesco()
{
    const auto c = CriaCabecalho(*this, TabBradesco, DS_, "Brd", "Modalidade", "cbModalidadeBradesco",
                                 ModalidadesBradesco(), "DBEdit1", "Física", "PageControl2");
    cbModalidadeBradesco = c.Lista;
    // The list passed here has to be the one the combo was filled from, because the index is all
    // that links the two.
    cbModalidadeBradesco->OnChange = [this](Component*) {
        EscolheModalidade(ModalidadesBradesco(), cbModalidadeBradesco->ItemIndex());
    };
    DBEdit1 = c.Valor;
    dbeFavorecidoBradesco = c.Favorecido;
    dbeFavorecidoBradesco->OnExit = [this](Component* Sender) { FavorecidoExit(Sender); };
    rgTipoPessoaBradesco = c.Pessoa;
    PageControl2 = c.Paginas;

    TabSheet* credito = CriaPagina(*this, PageControl2, "TabSheet_cc", "Crédito em Conta Corrente");
    edBancoCredito = CriaBancoFornecedor(credito, "edBancoCredito", "psqBancoCredito");
    edBancoCredito->OnExit = [this](Component* Sender) { BancoCreditoBradescoExit(Sender); };
    psqBancoCredito = dynamic_cast<Button*>(FindComponent("psqBancoCredito"));
    Texto(*this, credito, "dbtBancoCredito", DS_, "BANCO_CREDITO", 104, 22, 300);
    CriaContaFornecedor(credito, {"dbeAgenciaCC", "dbeDigAgenciaCC", "dbeContaCC", "dbeDigContaCC"},
                        "Conta Corrente Fornecedor");
    rgTipoDocumento = Grupo(*this, credito, "rgTipoDocumento", DS_, "TIPO_DOCUMENTO", kTipoDocumento, 8, 90, 280, 120);
    rgTipoDocumento->Caption = "Tipo de Documento";
    Grupo(*this, credito, "rgTipoContaCC", DS_, "TIPO_CONTA", kTipoContaSimples, 300, 90, 180, 60)->Caption =
        "Tipo da Conta";
    pnlHoraSaldoCC = CriaHoraSaldo(*this, credito, "CC", DS_, 300, 160);

    TabSheet* doc = CriaPagina(*this, PageControl2, "TabSheet_doc", "DOC - Documento de Ordem de Crédito");
    edBancoDoc = CriaBancoFornecedor(doc, "edBancoDoc", "psqBancoDoc");
    psqBancoDoc = dynamic_cast<Button*>(FindComponent("psqBancoDoc"));
    // Both bank edits show the same column: the credit page's rule names the bank.
    psqBancoDoc->OnClick = [this](Component*) {
        PesquisaBanco(edBancoDoc);
        if (!edBancoCredito->Text().empty())
            BancoCreditoBradescoExit(edBancoCredito);
    };
    CriaContaFornecedor(doc, {"dbeAgenciaDoc", "dbeDigAgenciaDoc", "dbeContaDoc", "dbeDigContaDoc"},
                        "Conta Corrente Fornecedor");
    pnlHoraSaldoDoc = CriaHoraSaldo(*this, doc, "Doc", DS_, 400, 4);
    // Found by the name that CriaHoraSaldo builds from its suffix. The next line uses the pointer
    // at once, so renaming either part without the other gives a null pointer here.
    dbeHoraSaldoDoc = dynamic_cast<DBEdit*>(FindComponent("dbeHoraSaldoDoc"));
    dbeHoraSaldoDoc->OnExit = [this](Component* Sender) { HoraSaldoDocExit(Sender); };
    // The first of three groups meant to be filled in turn: type, purpose, account kind. Leaving
    // one with the next column still empty fills that column with a default and moves the focus to
    // its group.
    rgTipoDocTed = Grupo(*this, doc, "rgTipoDocTed", DS_, "CAMPO_LIVRE", kTipoDocTed, 8, 90, 200, 60);
    rgTipoDocTed->Caption = "Tipo DOC/TED";
    rgTipoDocTed->OnClick = [this](Component* Sender) { rgTipoDocTedClick(Sender); };
    rgTipoDocTed->OnExit = [this](Component* Sender) { rgTipoDocTedExit(Sender); };
    rgTipoContaDoc = Grupo(*this, doc, "rgTipoContaDoc", DS_, "TIPO_CONTA", kTipoContaDoc, 220, 90, 628, 84);
    rgTipoContaDoc->Caption = "Tipo Conta";
    rgTipoContaDoc->Columns = 2;
    rgFinalidadeDoc = Grupo(*this, doc, "rgFinalidadeDoc", DS_, "FINALIDADE_DOC", kFinalidadeGeral, 8, 180, 840, 130);
    rgFinalidadeDoc->Caption = "Finalidade";
    rgFinalidadeDoc->Columns = 3;
    rgFinalidadeDoc->OnExit = [this](Component* Sender) { rgFinalidadeDocExit(Sender); };
    // Sits at the same place and over the same column as rgFinalidadeDoc. It starts hidden, and
    // rgTipoDocTedClick shows one of the two and hides the other.
    rgFinalidadeJudicial =
        Grupo(*this, doc, "rgFinalidadeJudicial", DS_, "FINALIDADE_DOC", kFinalidadeJudicial, 8, 180, 840, 60);
    rgFinalidadeJudicial->Caption = "Finalidade";
    rgFinalidadeJudicial->Visible = false;

    TabSheet* terceiro = CriaPagina(*this, PageControl2, "TabSheet_terceiro", "Título de Terceiro");
    edBanco = Campo(*this, terceiro, "edBanco", DS_, "CODIGO_BANCO_FORNECEDOR", 8, 8, 60);
    dbtTipoCodBar = Campo(*this, terceiro, "dbtTipoCodBar", DS_, "ID_TIPO_CODBAR", 200, 8, 60);
    ed_Codigo_Barra = Posiciona(new Edit(this, "ed_Codigo_Barra", terceiro), 8, 66, 350);
    lb_Linha_Barra = Rotulo(*this, terceiro, "lb_Linha_Barra", "", 8, 50, 200);
    rg_Linha_Barra = CriaEscolhaLeiaute(*this, terceiro, "rg_Linha_Barra");
    // Must come after rg_Linha_Barra is stored, because CriaPaginaBoleto compares its argument
    // with that member to tell which tab it is building.
    CriaPaginaBoleto(terceiro, ed_Codigo_Barra, rg_Linha_Barra, lb_Linha_Barra, edBanco, dbtTipoCodBar);

    TabSheet* cheque = CriaPagina(*this, PageControl2, "TabSheet_ChequeOp", "Cheque OP");
    Rotulo(*this, cheque, "lblInstrucao", "Instrução", 8, 4, 100);
    dbeInstrucao = Campo(*this, cheque, "dbeInstrucao", DS_, "INSTRUCAO", 8, 20, 300);
    dbeInstrucao->MaxLength = 40;
    Rotulo(*this, cheque, "lblAgenciaCheque", "Agência Fornecedor", 8, 46, 120);
    Campo(*this, cheque, "dbeAgenciaCheque", DS_, "CODIGO_AGENCIA_FORNECEDOR", 8, 62, 120);
    Rotulo(*this, cheque, "lblDigAgenciaCheque", "Dígito", 130, 46, 40);
    Campo(*this, cheque, "dbeDigAgenciaCheque", DS_, "DIGITO_AGENCIA_FORNECEDOR", 130, 62, 40);
    CriaHoraSaldo(*this, cheque, "Cheque", DS_, 200, 46);

    TabSheet* dda = CriaPagina(*this, PageControl2, "TabDDA", "Rastreamento de Títulos (DDA)");
    edBancoDDA = CriaBancoFornecedor(dda, "edBancoDDA", "psqBancoDDA");
    edBancoDDA->OnExit = [this](Component* Sender) { BancoDDAExit(Sender); };
    psqBancoDDA = dynamic_cast<Button*>(FindComponent("psqBancoDDA"));
    Texto(*this, dda, "dbtBancoDDA", DS_, "BANCO_CREDITO", 104, 22, 300);
    CriaContaFornecedor(dda, {"dbeAgenciaDDA", "dbeDigAgenciaDDA", "dbeContaDDA", "dbeDigContaDDA"},
                        "Conta Corrente Fornecedor");
    rgTipoDocumentoDDA =
        Grupo(*this, dda, "rgTipoDocumentoDDA", DS_, "TIPO_DOCUMENTO", kTipoDocumento, 8, 90, 280, 120);
    rgTipoDocumentoDDA->Caption = "Tipo de Documento";
    rgTipoContaDDA = Grupo(*this, dda, "rgTipoContaDDA", DS_, "TIPO_CONTA", kTipoContaSimples, 300, 90, 180, 60);
    rgTipoContaDDA->Caption = "Tipo da Conta";
    rgTipoContaDDA->OnExit = [this](Component* Sender) { TipoContaDDAExit(Sender); };
    Rotulo(*this, dda, "lblCodigoRastreamento", "Código Rastreamento", 300, 156, 180);
    Campo(*this, dda, "dbeCodigoRastreamento", DS_, "CODIGO_RASTREAMENTO", 300, 172, 200)->MaxLength = 25;
    // Groups the title fields so that MostraPainelDDA can show or hide them together, according to
    // the bank.
    Panel14 = Painel(*this, dda, "Panel14", 8, 220, 580, 88);
    // Each entry holds label, edit name, column, maximum length, left, top and width.
    const std::tuple<const char*, const char*, const char*, int, int, int, int> boleto[] = {
        {"Moeda", "dbeMoeda", "MOEDA", 1, 0, 0, 50},
        {"Campo Livre", "dbeCampoLivre", "CAMPO_LIVRE", 25, 60, 0, 220},
        {"Dígito Código Barra", "dbeDigitoCodigoBarra", "DIGITO_CODIGO_BARRA", 1, 290, 0, 150},
        {"Reconhecimento Dívida", "dbeReconhecimentoDivida", "RECONHECIMENTO_DIVIDA", 2, 0, 44, 170},
        {"Código Motivo Alegação", "dbeCodigoMotivoAlegacao", "CODIGO_MOTIVO_ALEGACAO", 4, 180, 44, 170}};
    for (const auto& [rotulo, nome, coluna, tamanho, left, top, largura] : boleto) {
        // Skipping three characters drops the "dbe" prefix, so "dbeMoeda" gives the label
        // "lblMoeda". Edit names in the table must keep a prefix of that length.
        Rotulo(*this, Panel14, std::string("lbl") + (nome + 3), rotulo, left, top, largura);
        // Lengths of 1 or 2 get a fixed width of 50 and longer ones the label's width less 10:
        // Campo Livre, with 25 characters and a width of 220, becomes 210 wide.
        Campo(*this, Panel14, nome, DS_, coluna, left, top + 18, tamanho > 2 ? largura - 10 : 50)->MaxLength = tamanho;
    }
}

// Two pages serve all HSBC modalities. The credit page gets index 0, which is Pagina 1 in the
// list, and the title page index 1, which is Pagina 2. Most of the credit page's controls are kept
// in members because AplicaEstadosHSBC locks or hides them per modality.
void TF_Titulo_Pagar_Detalhe_Modalidade::CriaAbaHSBC()
{
    const auto c = CriaCabecalho(*this, TabHSBC, DS_, "HSBC", "Forma de Lançamento", "cbModalidadeHSBC",
                                 ModalidadesHSBC(), "DBEdit_ValorHSBC", "Física ", "PageControl3");
    cbModalidadeHSBC = c.Lista;
    cbModalidadeHSBC->OnChange = [this](Component*) {
        EscolheModalidade(ModalidadesHSBC(), cbModalidadeHSBC->ItemIndex());
    };
    DBEdit_ValorHSBC = c.Valor;
    dbeFavorecidoHSBC = c.Favorecido;
    dbeFavorecidoHSBC->OnExit = [this](Component* Sender) { FavorecidoExit(Sender); };
    dbeCnpjCpfHSBC = c.CnpjCpf;
    // Leaving the CNPJ/CPF or the account kind leads to the same default, so the type of service
    // is filled whichever of the two the user passes through.
    dbeCnpjCpfHSBC->OnExit = [this](Component* Sender) { FinalidadeHSBCExit(Sender); };
    PageControl3 = c.Paginas;

    TabSheet* credito = CriaPagina(*this, PageControl3, "TabSheet1", "Crédito em Conta Corrente");
    edBancoHSBC = CriaBancoFornecedor(credito, "edBancoHSBC", "psqBancoHSBC");
    edBancoHSBC->OnExit = [this](Component* Sender) { BancoHSBCExit(Sender); };
    psqBancoHSBC = dynamic_cast<Button*>(FindComponent("psqBancoHSBC"));
    Texto(*this, credito, "dbtBancoHSBC", DS_, "BANCO_CREDITO", 104, 22, 300);
    const auto conta = CriaContaFornecedor(
        credito, {"DBEdit_AgenciaHSBC", "DBEdit_DigAgenciaHSBC", "DBEdit_ContaHSBC", "DBEdit_DigContaHSBC"},
        "C/C Fornecedor");
    DBEdit_AgenciaHSBC = conta[0];
    DBEdit_DigAgenciaHSBC = conta[1];
    DBEdit_ContaHSBC = conta[2];
    DBEdit_DigContaHSBC = conta[3];
    rgTipoContaHSBC = Grupo(*this, credito, "rgTipoContaHSBC", DS_, "TIPO_CONTA", kTipoContaSimples, 8, 90, 180, 60);
    rgTipoContaHSBC->Caption = "Tipo da Conta";
    rgTipoContaHSBC->OnExit = [this](Component* Sender) { FinalidadeHSBCExit(Sender); };
    rgCamaraHSBC = Grupo(*this, credito, "rgCamaraHSBC", DS_, "CODIGO_COMPENSACAO", kCamaraDocTed, 200, 90, 180, 60);
    rgCamaraHSBC->Caption = "Câmara de Compensação";
    rgTipoServicoHSBC =
        Grupo(*this, credito, "rgTipoServicoHSBC", DS_, "FINALIDADE_DOC", kServicoHSBC, 8, 156, 840, 210);
    rgTipoServicoHSBC->Caption = "Tipo do Serviço / Tipo do Pagamento";
    rgTipoServicoHSBC->Columns = 2;
    pnlInssHSBC = Painel(*this, credito, "pnlInssHSBC", 8, 372, 840, 40);
    Rotulo(*this, pnlInssHSBC, "lblCodigoInssHSBC", "Código Pagamento INSS", 0, 0, 200);
    dbeCodigoInssHSBC = Campo(*this, pnlInssHSBC, "dbeCodigoInssHSBC", DS_, "CODIGO_PARAMETRO_PAG_INSS", 0, 16, 80);
    dbeCodigoInssHSBC->OnExit = [this](Component* Sender) { CodigoInssHSBCExit(Sender); };
    auto* pesquisaInss = Botao(*this, pnlInssHSBC, "psqCodigoInssHSBC", "...", 84, 16);
    pesquisaInss->OnClick = [this](Component*) {
        PesquisaCodigoPagamentoInss(dbeCodigoInssHSBC);
    };
    PesquisaPorF3(dbeCodigoInssHSBC, pesquisaInss);
    Texto(*this, pnlInssHSBC, "dbtDescricaoInssHSBC", DS_, "DESCRICAO_PARAMETRO_PAG_INSS", 116, 18, 460);
    // Hidden until a modality asks for it; in the HSBC list that is "34", the federal taxes.
    pnlInssHSBC->Visible = false;

    TabSheet* liquidacao =
        CriaPagina(*this, PageControl3, "TabSheet2", "Liquidação de Títulos em Carteira de Cobrança no HSBC");
    DBEdit13 = Campo(*this, liquidacao, "DBEdit13", DS_, "CODIGO_BANCO_FORNECEDOR", 8, 8, 60);
    dbtTipoCodBarHSBC = Campo(*this, liquidacao, "dbtTipoCodBarHSBC", DS_, "ID_TIPO_CODBAR", 200, 8, 60);
    edtCodBarHSBC = Posiciona(new Edit(this, "edtCodBarHSBC", liquidacao), 8, 66, 350);
    lb_Linha_BarraHSBC = Rotulo(*this, liquidacao, "lb_Linha_BarraHSBC", "Código de Barra", 8, 50, 200);
    rgTipoLayoutHSBC = CriaEscolhaLeiaute(*this, liquidacao, "rgTipoLayoutHSBC");
    CriaPaginaBoleto(liquidacao, edtCodBarHSBC, rgTipoLayoutHSBC, lb_Linha_BarraHSBC, DBEdit13, dbtTipoCodBarHSBC);
}

// Adds the search buttons, the clear button, the handlers and the field grid to a page whose main
// edits the caller has already made. Names end or begin with the page's own name, which keeps the
// two title pages from clashing on one form.
void TF_Titulo_Pagar_Detalhe_Modalidade::CriaPaginaBoleto(TabSheet* Pagina, Edit* Codigo, RadioGroup* Leiaute,
                                                          Label* RotuloLeiaute, DBEdit* Banco, DBEdit* Tipo)
{
    const std::string sufixo = Pagina->Name();
    auto* pesquisaBanco = Botao(*this, Pagina, "psqBanco_" + sufixo, "...", 72, 8);
    pesquisaBanco->OnClick = [this, Banco](Component*) { PesquisaBanco(Banco); };
    PesquisaPorF3(Banco, pesquisaBanco);
    Rotulo(*this, Pagina, "lblBanco_" + sufixo, "", 8, 30, 190);
    auto* pesquisaTipo = Botao(*this, Pagina, "psqTipoCodBar_" + sufixo, "...", 264, 8);
    pesquisaTipo->OnClick = [this, Tipo, Banco](Component*) { PesquisaTipoCodBar(Tipo, Banco); };
    PesquisaPorF3(Tipo, pesquisaTipo);
    Rotulo(*this, Pagina, "lblTipoCodBar_" + sufixo, "", 200, 30, 190);
    auto* limpa = Botao(*this, Pagina, "btnLimpaCodBar_" + sufixo, "X", 362, 66);
    limpa->OnClick = [Codigo](Component*) {
        Codigo->SetText("");
        Codigo->SetFocus();
    };
    Codigo->MaxLength = 47;
    Codigo->TabStop = true;
    // Enter reads the typed code at once, without waiting for the focus to leave the edit. An
    // empty text or a lone "!" is ignored.
    Codigo->OnKeyPress = [this, Codigo](Component*, char& Key) {
        if (Key == '\r' && !Codigo->Text().empty() && Codigo->Text() != "!")
            SetarCodBarraBoleto();
    };
    Codigo->OnExit = [this](Component* Sender) { CodigoBoletoExit(Sender); };
    // True when the caller has just stored this group in rg_Linha_Barra, so it marks the Bradesco
    // page. The value is copied into the handler below.
    const bool bradesco = Leiaute == rg_Linha_Barra;
    // Pointers are captured by value because the parameters are gone by the time of a click. On
    // the Bradesco page with a bank filled in, the click goes through the bank's exit rule; in the
    // other cases it rebuilds the field grid directly.
    Leiaute->OnClick = [this, Leiaute, RotuloLeiaute, bradesco](Component*) {
        // With nothing selected the index is -1, which the cast to size_t would turn into a huge
        // position.
        if (Leiaute->ItemIndex() >= 0)
            RotuloLeiaute->Caption = Leiaute->Items[static_cast<size_t>(Leiaute->ItemIndex())];
        if (bradesco && !MainTable->FieldByName("CODIGO_BANCO_FORNECEDOR").IsNull())
            BancoBoletoExit(nullptr);
        else
            MontaGridCamposBoleto();
    };
    Banco->OnExit = [this](Component* Sender) { BancoBoletoExit(Sender); };
    Tipo->OnExit = [this](Component* Sender) { TipoCodBarExit(Sender); };
    auto* grade = Posiciona(new DBGrid(this, sufixo + "_Grid", Pagina), 8, 96, 580, 160);
    grade->SetDataSource(&DS_Grid);
    grade->Columns = {{"DESCRICAO_CAMPO", "Descrição", 200, TextAlign::Left, true, true}, {"VALOR_CAMPO", "Valor", 200}};
    // Leaving the grid takes over the field values edited in it.
    grade->OnExit = [this](Component*) { SetaValorCampoBoleto(false); };
    // Both title pages show DS_Grid, and the list lets other code reach every grid made here.
    GridsBoleto.push_back(grade);
}

// Bradesco is asked first, then HSBC. Null means that neither tab is showing, and AplicaItem then
// does nothing.
PageControl* TF_Titulo_Pagar_Detalhe_Modalidade::PaginasDaTab() const
{
    if (TabBradesco->TabVisible)
        return PageControl2;
    if (TabHSBC->TabVisible)
        return PageControl3;
    return nullptr;
}

// Handles a choice made by the user: stores code and text in the row, then applies the entry with
// Escolha true, which allows column values to be written on both tabs.
void TF_Titulo_Pagar_Detalhe_Modalidade::EscolheModalidade(const std::vector<ItemModalidade>& Lista, int Indice)
{
    // A combo with no selection gives -1, which is turned away here before the cast below.
    if (Indice < 0 || Indice >= static_cast<int>(Lista.size()))
        return;
    const ItemModalidade& item = Lista[static_cast<size_t>(Indice)];
    // The blank HSBC line has page -1. Leaving here keeps the stored modality and the visible page
    // as they were.
    if (item.Pagina < 0)
        return;
    MainTable->FieldByName("MODALIDADE_PAGAMENTO").SetAsString(item.Codigo);
    MainTable->FieldByName("DESCRICAO_MODALIDADE").SetAsString(item.Texto);
    AplicaItem(item, true);
}

// Escolha tells a fresh choice from the display of a stored row. A choice may write columns and
// the supplier's bank, while a display mainly sets pages, captions and locks. The order matters:
// column values are written before the steps at the end, which read them to decide what to show.
void TF_Titulo_Pagar_Detalhe_Modalidade::AplicaItem(const ItemModalidade& Item, bool Escolha)
{
    PageControl* paginas = PaginasDaTab();
    if (!paginas)
        return;
    // The page control alone tells the bank, so Item must come from the list of the visible tab.
    const bool hsbc = paginas == PageControl3;
    // The HSBC list counts its pages from 1.
    const int indice = hsbc ? Item.Pagina - 1 : Item.Pagina;
    paginas->Visible = true;
    const auto todas = paginas->Pages();
    for (size_t i = 0; i < todas.size(); ++i)
        todas[i]->TabVisible = static_cast<int>(i) == indice;
    // The index has to be valid here. EscolheModalidade turns away page -1, and ItemDoCodigo
    // cannot return the blank entry. As an example, HSBC "30" has Pagina 2, so index 1, the title
    // page.
    TabSheet* pagina = todas.at(static_cast<size_t>(indice));
    // A null title keeps the caption the page already has. HSBC "31" has two captions: the one in
    // the list after a choice, and the shorter one below when a stored row is shown.
    if (Item.Titulo)
        pagina->Caption = !Escolha && hsbc && std::string(Item.Codigo) == "31"
            ? "Liquidação de Títulos em Carteira em outros Bancos"
            : Item.Titulo;
    paginas->SetActivePage(pagina);
    Pinta(hsbc ? DBEdit_ValorHSBC : DBEdit1, Item.Valor);
    if (hsbc)
        AplicaEstadosHSBC(Item);
    else
        AplicaEstadosBradesco(Item);
    auto& bancoFornecedor = MainTable->FieldByName("CODIGO_BANCO_FORNECEDOR");
    // The HSBC tab takes no values from the stored code; the Bradesco one takes them while the row is edited.
    if (Escolha || (!hsbc && Editavel(*MainTable))) {
        // Sempre is written on new and existing rows alike, NaInclusao on a new row. Choosing
        // Bradesco "01" blanks INSTRUCAO in either case but sets TIPO_DOCUMENTO to "05" just while
        // inserting, so a document type saved earlier survives.
        const bool novo = MainTable->State() == DatasetState::Insert;
        for (const auto& [campo, valor] : Item.Sempre)
            MainTable->FieldByName(campo).SetAsString(valor);
        if (novo)
            for (const auto& [campo, valor] : Item.NaInclusao)
                MainTable->FieldByName(campo).SetAsString(valor);
    }
    if (Escolha) {
        // Fills in 399 without replacing a bank the user has already entered.
        if (Item.Banco399 && bancoFornecedor.IsNull())
            bancoFornecedor.SetAsInteger(399);
        // HSBC "31" is for titles of other banks. Picking "30" on a row without a bank sets 399;
        // switching to "31" then clears it again, so the user has to give the real bank.
        if (hsbc && std::string(Item.Codigo) == "31" && bancoFornecedor.AsFloat() == 399)
            bancoFornecedor.Clear();
        // Assigning the column does not pass through the edit's exit event, so the bank name is
        // fetched by a direct call. Index 0 limits this to the credit page; the title page has its
        // own step at the end.
        if (hsbc && Item.Banco399 && indice == 0)
            BancoHSBCExit(edBancoHSBC);
    }
    // Picks the purpose group from CAMPO_LIVRE, which the steps above may just have set: "07"
    // writes "C" there on a new row. Run any earlier, it would go by the old value.
    if (Item.Servico == Estado::Editavel && !hsbc)
        rgTipoDocTedClick(rgTipoDocTed);
    if (!hsbc && indice == 4)
        MostraPainelDDA();
    // A stored row runs the bank rule whenever it lands on the title page, but a choice follows
    // the entry's flag. HSBC "31" has no such flag, so its rule runs for a stored row with a bank
    // and not when the user picks it.
    const bool paginaBoleto = hsbc ? indice == 1 : indice == 2;
    if ((Escolha ? Item.SaidaBancoBoleto : paginaBoleto) && bancoFornecedor.AsFloat() > 0)
        BancoBoletoExit(nullptr);
}

// Documento acts on the credit page's group alone; the DDA page has a group of its own that stays
// as it is. The hour panel is chosen by page, as the credit and DOC pages each have one.
void TF_Titulo_Pagar_Detalhe_Modalidade::AplicaEstadosBradesco(const ItemModalidade& Item)
{
    Mostra(rgTipoDocumento, Item.Documento);
    Mostra(Item.Pagina == 0 ? pnlHoraSaldoCC : pnlHoraSaldoDoc, Item.Hora);
    // The hidden purpose group is switched along with the visible one, so a later change between
    // "C" and "D" brings up a group in the right state.
    if (Item.Servico != Estado::Intocado)
        for (Control* controle : {static_cast<Control*>(rgTipoDocTed), static_cast<Control*>(rgFinalidadeDoc),
                                  static_cast<Control*>(rgFinalidadeJudicial)})
            controle->Enabled = Item.Servico == Estado::Editavel;
}

// The digit edits follow the state of the branch and account they belong to. For "34" branch,
// account and service are all locked: AplicaItem writes "95" to FINALIDADE_DOC on the choice, and
// the user cannot change it here.
void TF_Titulo_Pagar_Detalhe_Modalidade::AplicaEstadosHSBC(const ItemModalidade& Item)
{
    Pinta(DBEdit_AgenciaHSBC, Item.Agencia);
    Pinta(DBEdit_DigAgenciaHSBC, Item.Agencia);
    Pinta(DBEdit_ContaHSBC, Item.Conta);
    Pinta(DBEdit_DigContaHSBC, Item.Conta);
    if (Item.Servico != Estado::Intocado)
        rgTipoServicoHSBC->ReadOnly = Item.Servico == Estado::Bloqueado;
    Mostra(pnlInssHSBC, Item.Inss);
}

// Brings the screen in line with the code already in the row. An empty or unknown code finds no
// entry and leaves the page control as the previous row left it.
void TF_Titulo_Pagar_Detalhe_Modalidade::AplicaModalidadeGravada()
{
    const std::string codigo = MainTable->FieldByName("MODALIDADE_PAGAMENTO").AsString();
    if (TabBradesco->TabVisible) {
        if (const ItemModalidade* item = ItemDoCodigo(ModalidadesBradesco(), codigo))
            AplicaItem(*item, false);
    } else if (TabHSBC->TabVisible) {
        if (const ItemModalidade* item = ItemDoCodigo(ModalidadesHSBC(), codigo))
            AplicaItem(*item, false);
    }
}

// Sets up the Bradesco pages straight from the stored code, with no check of which tab is visible.
// It covers pages, captions and insert values; unlike AplicaItem it leaves alone the lock on the
// value, the hour panels and the purpose groups. For "07" on a new row it shows page 1 alone,
// titled TED CIP, and writes "C" to CAMPO_LIVRE.
void TF_Titulo_Pagar_Detalhe_Modalidade::ConfiguraTelaBradesco()
{
    struct Regra {
        const char* Codigo;
        bool Mostra;         // PageControl2 shown, else as it was
        int Ativa;           // the active page, -1 as it was
        const char* Titulo;  // its new caption, none as it was
        int Pagina;          // the one page shown
        const char* Coluna;  // written in insert state
        const char* Valor;
    };
    // Page, caption and insert value of each rule agree with the entry of the same code in
    // ModalidadesBradesco.
    static const Regra regras[] = {
        {"01", false, 0, "Crédito em Conta Corrente", 0, "TIPO_DOCUMENTO", "05"},
        {"05", true, 0, "Crédito em Conta Corrente Real Time", 0, nullptr, nullptr},
        {"02", true, 3, nullptr, 3, nullptr, nullptr},
        {"03", true, 1, "DOC - Documento de Ordem de Crédito", 1, nullptr, nullptr},
        {"07", true, 1, "TED CIP", 1, "CAMPO_LIVRE", "C"},
        {"08", true, 1, "TED STR", 1, nullptr, nullptr},
        {"31", true, -1, nullptr, 2, nullptr, nullptr},
        {"30", true, 4, "Rastreamento de Titulos (DDA)", 4, nullptr, nullptr},
    };
    const std::string codigo = MainTable->FieldByName("MODALIDADE_PAGAMENTO").AsString();
    const auto regra = std::find_if(std::begin(regras), std::end(regras),
                                    [&](const Regra& r) { return codigo == r.Codigo; });
    // An unknown or empty code changes nothing on the screen.
    if (regra == std::end(regras))
        return;
    if (regra->Mostra)
        PageControl2->Visible = true;
    const auto paginas = PageControl2->Pages();
    for (size_t i = 0; i < paginas.size(); ++i)
        // "31" leaves the DDA page as it is.
        if (!(codigo == "31" && i == 4))
            paginas[i]->TabVisible = static_cast<int>(i) == regra->Pagina;
    // Rule "31" has -1, so its page is made visible without being activated or renamed.
    if (regra->Ativa >= 0) {
        TabSheet* ativa = paginas.at(static_cast<size_t>(regra->Ativa));
        if (regra->Titulo)
            ativa->Caption = regra->Titulo;
        PageControl2->SetActivePage(ativa);
    }
    // Limited to new rows, so that opening a saved one does not overwrite what was stored.
    if (regra->Coluna && MainTable->State() == DatasetState::Insert)
        MainTable->FieldByName(regra->Coluna).SetAsString(regra->Valor);
    if (codigo == "30")
        MostraPainelDDA();
}

// Decides by the stored column rather than by the group's own index, which lets AplicaItem call it
// after writing the column. With no table, or a closed one, the general list is shown.
void TF_Titulo_Pagar_Detalhe_Modalidade::rgTipoDocTedClick(Component*)
{
    const bool mesma = MainTable && MainTable->Active() && MainTable->FieldByName("CAMPO_LIVRE").AsString() == "D";
    rgFinalidadeDoc->Visible = !mesma;
    rgFinalidadeJudicial->Visible = mesma;
}

// A purpose already chosen is kept, and then the focus moves on as usual.
void TF_Titulo_Pagar_Detalhe_Modalidade::rgTipoDocTedExit(Component*)
{
    auto& finalidade = MainTable->FieldByName("FINALIDADE_DOC");
    if (!Editavel(*MainTable) || !finalidade.IsNull())
        return;
    // "1" is present in both purpose lists, so the default fits whichever group is visible.
    finalidade.SetAsString("1");
    DBRadioGroup* visivel = rgFinalidadeJudicial->Visible ? rgFinalidadeJudicial : rgFinalidadeDoc;
    if (visivel->CanFocus())
        visivel->SetFocus();
}

// TIPO_CONTA may still be empty or hold the one-digit "1" or "2" of the credit and DDA pages,
// which the DOC page does not offer. Those become "01"; a two-digit code such as "11" stays.
void TF_Titulo_Pagar_Detalhe_Modalidade::rgFinalidadeDocExit(Component*)
{
    auto& tipo = MainTable->FieldByName("TIPO_CONTA");
    const std::string valor = tipo.AsString();
    if (!Editavel(*MainTable) || !(valor.empty() || valor == "1" || valor == "2"))
        return;
    tipo.SetAsString("01");
    if (rgTipoContaDoc->CanFocus())
        rgTipoContaDoc->SetFocus();
}

// Anything in CAMPO_LIVRE other than "C" or "D" is replaced by "C", including free text that came
// from the DDA page, since the column is shared.
void TF_Titulo_Pagar_Detalhe_Modalidade::HoraSaldoDocExit(Component*)
{
    auto& tipo = MainTable->FieldByName("CAMPO_LIVRE");
    if (!Editavel(*MainTable) || tipo.AsString() == "C" || tipo.AsString() == "D")
        return;
    tipo.SetAsString("C");
    if (rgTipoDocTed->CanFocus())
        rgTipoDocTed->SetFocus();
}

// The title fields are shown for a bank other than 237. With no bank they stay hidden, so a null
// column hides the panel, 237 hides it and 1 shows it.
void TF_Titulo_Pagar_Detalhe_Modalidade::MostraPainelDDA()
{
    const auto& banco = MainTable->FieldByName("CODIGO_BANCO_FORNECEDOR");
    Panel14->Visible = !banco.IsNull() && banco.AsFloat() != 237;
}

// The panel is decided last, so it goes by the bank as the credit rule leaves it.
void TF_Titulo_Pagar_Detalhe_Modalidade::BancoDDAExit(Component* Sender)
{
    BancoCreditoBradescoExit(Sender);
    MostraPainelDDA();
}

// Applies while the document group is visible and its column is still null; a type already chosen
// is kept.
void TF_Titulo_Pagar_Detalhe_Modalidade::TipoContaDDAExit(Component*)
{
    auto& documento = MainTable->FieldByName("TIPO_DOCUMENTO");
    if (!rgTipoDocumentoDDA->Visible || !Editavel(*MainTable) || !documento.IsNull())
        return;
    documento.SetAsString("01");
    if (rgTipoDocumentoDDA->CanFocus())
        rgTipoDocumentoDDA->SetFocus();
}

// "20" is the payment to suppliers in kServicoHSBC. A value already there stays, such as the "95"
// written for the tax modality.
void TF_Titulo_Pagar_Detalhe_Modalidade::FinalidadeHSBCExit(Component*)
{
    auto& finalidade = MainTable->FieldByName("FINALIDADE_DOC");
    if (Editavel(*MainTable) && finalidade.IsNull())
        finalidade.SetAsString("20");
}

// Runs when the user leaves the bank edit and also from AplicaItem after a choice on the credit
// page. With no bank, or bank 0, the name shown before is left in place.
void TF_Titulo_Pagar_Detalhe_Modalidade::BancoHSBCExit(Component*)
{
    const auto& banco = MainTable->FieldByName("CODIGO_BANCO_FORNECEDOR");
    if (!Editavel(*MainTable) || banco.IsNull() || banco.AsFloat() == 0)
        return;
    MainTable->FieldByName("BANCO_CREDITO")
        .SetAsString(NomeBanco(banco.AsVariant()));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodigoInssHSBCExit(Component*)
{
    LeCodigoPagamentoInss(false);
}
