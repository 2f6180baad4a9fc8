/*
 * Relates other invoices to the purchase invoice open in Nota_, by storing rows in
 * NOTA_ENTRADA_DOCUMENTOS from a two-tab dialog. A search leaves the key of the chosen row in
 * result, and the exit handler of the edit turns it into nota_entrada_relacionada or
 * nota_saida_relacionada. A typed number leaves that key null, and it is resolved at saving time
 * by LocalizaNota. The exit handlers depend on the enter handlers having run first, since these
 * record the old text in entrada_ and empty result. Grava then checks for repeated relations,
 * inserts and clears the dialog.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Documentos_Novo.h"

#include "core/C_Global_Form.h"
#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "platform/db/Query.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Documentos.h"

#include <iomanip>
#include <sstream>
#include <vector>

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Novo;
using platform::db::Query;
using platform::text::Variant;

ComponentRef<TF_Nota_Entrada_Detalhe_Documentos_Novo> F_Nota_Entrada_Detalhe_Documentos_Novo;

namespace {

// Offers just the partners that appear on some purchase invoice. A company registered both as
// client and as supplier can show up twice, because UNION merges rows only when the code matches
// too. The CNPJ must stay the second column, the one its search button asks for.
constexpr const char* kPesquisaParceiro =
    "SELECT C.RAZAO_SOCIAL \"Razão Social\", C.CGC \"CNPJ\", C.CODIGO_CLIENTE \"Código\" FROM TALVO_FIN.CLIENTE C "
    "WHERE EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA N WHERE N.CODIGO_CLIENTE = C.CODIGO_CLIENTE) "
    "UNION SELECT F.RAZAO_SOCIAL, F.CGC, F.CODIGO_FORNECEDOR FROM TALVO_MAT.FORNECEDOR F "
    "WHERE EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA N WHERE N.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR)";

// A null :CGC lifts the partner filter, so the search also works before a partner is given. The
// invoice being edited and those it already relates are left out. NOT IN also drops a row whose
// SITUACAO is null, as the comparison is then unknown. The key must stay the fifth column.
constexpr const char* kPesquisaNotaEntrada =
    "SELECT N.NOTA_ENTRADA \"Número Documento\", N.SERIE \"Série\", N.ESPECIE \"Espécie\", "
    "NVL(F.RAZAO_SOCIAL, C.RAZAO_SOCIAL) \"Fornecedor/Cliente\", N.SEQUENCIAL_NOTA_ENTRADA \"Sequencial\" "
    "FROM TALVO_MAT.NOTA_ENTRADA N "
    "LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
    "LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE "
    "WHERE (:CGC IS NULL OR F.CGC = :CGC OR C.CGC = :CGC) AND N.SITUACAO NOT IN ('R', 'C') "
    "AND N.SEQUENCIAL_NOTA_ENTRADA <> :NOTA AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS D "
    "WHERE D.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND D.NOTA_ENTRADA_RELACIONADA = N.SEQUENCIAL_NOTA_ENTRADA)";

// Has no parameters, so Pesquisa passes it an empty value list.
constexpr const char* kPesquisaRomaneio =
    "SELECT R.SEQUENCIAL_ROMANEIO \"Romaneio\", TRUNC(R.DATA) \"Data\", "
    "R.PLACA_VEICULO || ' / ' || R.UF_PLACA \"Placa / U.F.\" FROM TALVO_VEN.ROMANEIO R";

// A null :ROMANEIO lists the invoices of every manifest. Invoices related by other purchase
// invoices are still offered here; NotaSaidaLiberada decides about them when saving. The key must
// stay the sixth column.
constexpr const char* kPesquisaNotaSaida =
    "SELECT S.NOTA_SAIDA \"Número Documento\", C.RAZAO_SOCIAL \"Cliente\", S.SEQUENCIAL_ROMANEIO \"Romaneio\", "
    "S.SERIE \"Série\", S.ESPECIE \"Espécie\", S.SEQUENCIAL_NOTA_SAIDA \"Sequencial\" "
    "FROM TALVO_MAT.NOTA_SAIDA S LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = S.CODIGO_CLIENTE "
    "WHERE (:ROMANEIO IS NULL OR S.SEQUENCIAL_ROMANEIO = :ROMANEIO) AND S.SITUACAO NOT IN ('R', 'C') "
    "AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS D "
    "WHERE D.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND D.NOTA_SAIDA_RELACIONADA = S.SEQUENCIAL_NOTA_SAIDA)";

// The output invoices of a manifest the invoice does not relate yet, neither cancelled nor denied.
constexpr const char* kNotasRomaneio =
    "SELECT S.SEQUENCIAL_NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA S WHERE S.SEQUENCIAL_ROMANEIO = :ROMANEIO "
    "AND S.SITUACAO NOT IN ('C', 'R') AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS D "
    "WHERE D.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND D.NOTA_SAIDA_RELACIONADA = S.SEQUENCIAL_NOTA_SAIDA)";

// Blank input becomes a null variant, which is what the ":CGC IS NULL" and ":ROMANEIO IS NULL"
// conditions and the IsNull checks before saving rely on. "  123 " gives "123", while "   " gives
// null.
Variant Texto(const Edit* Campo)
{
    const std::string texto = platform::text::Trim(Campo->Text());
    return texto.empty() ? Variant::Null() : Variant(texto);
}

}

std::string U_Nota_Entrada_Detalhe_Documentos_Novo::MensagemRomaneioLancado(const std::string& Romaneio,
                                                                           const std::string& NotaEntrada)
{
    return "Operação não permitida: Uma ou mais Notas Saída do Romaneio " + Romaneio + " já está(ão) lançada(s) na Nota Entrada " +
           NotaEntrada + " !";
}

std::string U_Nota_Entrada_Detalhe_Documentos_Novo::MensagemNotaSaidaLancada(const std::string& NotaEntrada)
{
    return "Operação não permitida: A Nota Saída Informada já está lançada na Nota Entrada " + NotaEntrada + " !";
}

TF_Nota_Entrada_Detalhe_Documentos_Novo::TF_Nota_Entrada_Detalhe_Documentos_Novo(Component* AOwner,
                                                                                 platform::db::Dataset& Nota,
                                                                                 std::function<void()> AposNovo)
    : TF_Single_Form5(AOwner, "F_Nota_Entrada_Detalhe_Documentos_Novo"), Nota_(Nota), AposNovo_(std::move(AposNovo))
{
    Caption = "Detalhes Documentos Relacionados";
    Width = 600;
    Height = 260;
    B_Novo = CriaBotaoBarra(*this, ToolBar1, "B_Novo", "&Novo", "Grava e inicia um novo registro");
    B_Grava = CriaBotaoBarra(*this, ToolBar1, "B_Grava", "&Grava", "Grava o registro");
    // The page control has to exist before the two tab methods run, because they create their
    // sheets inside it.
    pc_Notas = new PageControl(this, "pc_Notas", this);
    pc_Notas->Align = AlignMode::Client;
    CriaAbaEntrada();
    CriaAbaSaida();
    // Handlers are wired after both tabs are built: pc_NotasChange goes through FocaPrimeiro,
    // which uses an edit from each tab.
    B_Novo->OnClick = [this](Component* s) { B_NovoClick(s); };
    B_Grava->OnClick = [this](Component* s) { B_GravaClick(s); };
    pc_Notas->OnChange = [this](Component* s) { pc_NotasChange(s); };
    OnClose = [this](Component* s, CloseAction& a) { FormClose(s, a); };
}

// The components are destroyed in this destructor's body, while the members of this class still
// exist, so a handler that captured this would still find entrada_ and the other fields.
TF_Nota_Entrada_Detalhe_Documentos_Novo::~TF_Nota_Entrada_Detalhe_Documentos_Novo() { DestroyComponents(); }

// Builds a label, an edit 16 pixels below it and, when Botao is not null, a search button 2 pixels
// to the right of the edit. With Esquerda 8, Topo 30 and Largura 140 the edit sits at 8, 46 and
// the button at 150, 46. Pesquisa may be null only together with Botao, since the click calls
// through it unchecked.
Edit* TF_Nota_Entrada_Detalhe_Documentos_Novo::Campo(TabSheet* Aba, const char* Nome, const char* Legenda, int Esquerda,
                                                     int Topo, int Largura, const char* Botao,
                                                     void (TF_Nota_Entrada_Detalhe_Documentos_Novo::*Pesquisa)(Component*))
{
    auto* rotulo = new Label(this, std::string("lbl") + Nome, Aba);
    rotulo->Caption = Legenda;
    rotulo->Left = Esquerda;
    rotulo->Top = Topo;
    auto* campo = new Edit(this, Nome, Aba);
    campo->Left = Esquerda;
    campo->Top = Topo + 16;
    campo->Width = Largura;
    if (Botao) {
        auto* b = new SpeedButton(this, Botao, Aba);
        b->Caption = "...";
        b->Left = Esquerda + Largura + 2;
        b->Top = Topo + 16;
        b->Width = 24;
        b->Height = 21;
        b->OnClick = [this, Pesquisa](Component* s) { (this->*Pesquisa)(s); };
    }
    return campo;
}

void TF_Nota_Entrada_Detalhe_Documentos_Novo::CriaAbaEntrada()
{
    ts_nota_entrada = new TabSheet(this, "ts_nota_entrada", pc_Notas);
    ts_nota_entrada->Caption = "Nota Entrada";
    lbl_empresa_ne = new Label(this, "lbl_empresa_ne", ts_nota_entrada);
    lbl_empresa_ne->Left = 8;
    lbl_empresa_ne->Top = 8;
    edt_fornecedor_cliente_ne = Campo(ts_nota_entrada, "edt_fornecedor_cliente_ne", "CNPJ Fornecedor/Cliente", 8, 30, 140,
                                      "b_fornecedor_cliente_ne", &TF_Nota_Entrada_Detalhe_Documentos_Novo::b_fornecedor_cliente_neClick);
    // Campo returns just the edit, so the button is fetched by the name given to Campo above. The
    // two names must match, and the cast does not verify the type.
    b_fornecedor_cliente_ne = static_cast<SpeedButton*>(FindComponent("b_fornecedor_cliente_ne"));
    lbl_fornecedor_cliente_ne = new Label(this, "lbl_fornecedor_cliente_ne", ts_nota_entrada);
    lbl_fornecedor_cliente_ne->Left = 180;
    lbl_fornecedor_cliente_ne->Top = 50;
    edt_numero_nota_ne = Campo(ts_nota_entrada, "edt_numero_nota_ne", "Número", 8, 76, 100, "b_numero_nota_ne",
                               &TF_Nota_Entrada_Detalhe_Documentos_Novo::b_numero_nota_neClick);
    b_numero_nota_ne = static_cast<SpeedButton*>(FindComponent("b_numero_nota_ne"));
    edt_serie_ne = Campo(ts_nota_entrada, "edt_serie_ne", "Série", 150, 76, 50, nullptr, nullptr);
    edt_especie_ne = Campo(ts_nota_entrada, "edt_especie_ne", "Espécie", 210, 76, 60, nullptr, nullptr);
    edt_especie_ne->CharCase = EditCharCase::UpperCase;
    edt_fornecedor_cliente_ne->OnEnter = [this](Component* s) { edt_fornecedor_cliente_neEnter(s); };
    edt_fornecedor_cliente_ne->OnExit = [this](Component* s) { edt_fornecedor_cliente_neExit(s); };
    edt_fornecedor_cliente_ne->OnKeyDown = [this](Component* s, int& k, ShiftState t) {
        edt_fornecedor_cliente_neKeyDown(s, k, t);
    };
    edt_numero_nota_ne->OnEnter = [this](Component* s) { edt_numero_nota_neEnter(s); };
    edt_numero_nota_ne->OnExit = [this](Component* s) { edt_numero_nota_neExit(s); };
    edt_numero_nota_ne->OnKeyDown = [this](Component* s, int& k, ShiftState t) { edt_numero_nota_neKeyDown(s, k, t); };
}

void TF_Nota_Entrada_Detalhe_Documentos_Novo::CriaAbaSaida()
{
    ts_nota_saida = new TabSheet(this, "ts_nota_saida", pc_Notas);
    ts_nota_saida->Caption = "Nota Saída";
    lbl_empresa_ns = new Label(this, "lbl_empresa_ns", ts_nota_saida);
    lbl_empresa_ns->Left = 8;
    lbl_empresa_ns->Top = 8;
    edt_romaneio_ns = Campo(ts_nota_saida, "edt_romaneio_ns", "Romaneio", 8, 30, 100, "b_romaneio_ns",
                            &TF_Nota_Entrada_Detalhe_Documentos_Novo::b_romaneio_nsClick);
    b_romaneio_ns = static_cast<SpeedButton*>(FindComponent("b_romaneio_ns"));
    edt_numero_nota_ns = Campo(ts_nota_saida, "edt_numero_nota_ns", "Número", 8, 76, 100, "b_numero_nota_ns",
                               &TF_Nota_Entrada_Detalhe_Documentos_Novo::b_numero_nota_nsClick);
    b_numero_nota_ns = static_cast<SpeedButton*>(FindComponent("b_numero_nota_ns"));
    lbl_cliente_ns = new Label(this, "lbl_cliente_ns", ts_nota_saida);
    lbl_cliente_ns->Left = 140;
    lbl_cliente_ns->Top = 96;
    edt_serie_ns = Campo(ts_nota_saida, "edt_serie_ns", "Série", 8, 122, 50, nullptr, nullptr);
    edt_especie_ns = Campo(ts_nota_saida, "edt_especie_ns", "Espécie", 70, 122, 60, nullptr, nullptr);
    edt_especie_ns->CharCase = EditCharCase::UpperCase;
    edt_romaneio_ns->OnEnter = [this](Component* s) { edt_romaneio_nsEnter(s); };
    edt_romaneio_ns->OnExit = [this](Component* s) { edt_romaneio_nsExit(s); };
    edt_romaneio_ns->OnKeyDown = [this](Component* s, int& k, ShiftState t) { edt_romaneio_nsKeyDown(s, k, t); };
    edt_numero_nota_ns->OnEnter = [this](Component* s) { edt_numero_nota_nsEnter(s); };
    edt_numero_nota_ns->OnExit = [this](Component* s) { edt_numero_nota_nsExit(s); };
    edt_numero_nota_ns->OnKeyDown = [this](Component* s, int& k, ShiftState t) { edt_numero_nota_nsKeyDown(s, k, t); };
}

// Reads the dataset at each call rather than keeping a copy, so searches, checks and inserts refer
// to the record that is current at that moment.
double TF_Nota_Entrada_Detalhe_Documentos_Novo::SequencialNota() const
{
    return Nota_.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat();
}

void TF_Nota_Entrada_Detalhe_Documentos_Novo::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    // Places the buttons side by side, each starting where the previous one ends: widths of 60 and
    // 70 put B_Sair at 130. B_Sair is not created in this constructor, unlike the other two.
    int esquerda = 0;
    for (SpeedButton* b : {B_Novo, B_Grava, B_Sair}) {
        b->Left = esquerda;
        esquerda += b->Width;
    }
    const Variant empresa = U_TALVO::EmpresaAtual();
    std::ostringstream texto;
    // The width applies to the next output only, so the company code is padded to two digits and
    // the name is untouched: code 7 gives "07 " followed by the name.
    texto << std::setw(2) << std::setfill('0') << platform::text::VarToStr(empresa) << ' '
          << platform::text::VarToStr(
                 U_TALVO::RetornaCampo("TALVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", empresa));
    lbl_empresa_ne->Caption = texto.str();
    lbl_empresa_ns->Caption = texto.str();
    lbl_fornecedor_cliente_ne->Caption = "";
    lbl_cliente_ns->Caption = "";
    // Drops any key from an earlier showing. The edits are not emptied here, as FormClose has
    // already done that through Limpa.
    result = nota_entrada_relacionada = nota_saida_relacionada = Variant::Null();
    pc_Notas->SetActivePage(ts_nota_entrada);
    FocaPrimeiro();
}

// Picks the first edit of the active tab. When the form is not visible yet or the edit cannot take
// the focus, it quietly does nothing, so it can be called from FormShow as well as after a save.
void TF_Nota_Entrada_Detalhe_Documentos_Novo::FocaPrimeiro()
{
    Edit* primeiro = pc_Notas->ActivePage() == ts_nota_saida ? edt_romaneio_ns : edt_fornecedor_cliente_ne;
    if (Visible && primeiro->CanFocus())
        primeiro->SetFocus();
}

void TF_Nota_Entrada_Detalhe_Documentos_Novo::pc_NotasChange(Component*) { FocaPrimeiro(); }

// Clearing on close covers leaving without saving, so that half-typed data does not reappear at
// the next showing.
void TF_Nota_Entrada_Detalhe_Documentos_Novo::FormClose(Component*, CloseAction&) { Limpa(); }

// Records the text that Mudou will compare with on exit. Emptying result matters just as much: a
// key left by an earlier search would otherwise be taken as the choice for a number the user has
// now typed by hand.
void TF_Nota_Entrada_Detalhe_Documentos_Novo::Entra(Edit* Campo)
{
    entrada_[Campo] = Campo->Text();
    result = Variant::Null();
}

void TF_Nota_Entrada_Detalhe_Documentos_Novo::edt_fornecedor_cliente_neEnter(Component*)
{
    Entra(edt_fornecedor_cliente_ne);
}

void TF_Nota_Entrada_Detalhe_Documentos_Novo::edt_numero_nota_neEnter(Component*) { Entra(edt_numero_nota_ne); }

void TF_Nota_Entrada_Detalhe_Documentos_Novo::edt_romaneio_nsEnter(Component*) { Entra(edt_romaneio_ns); }

void TF_Nota_Entrada_Detalhe_Documentos_Novo::edt_numero_nota_nsEnter(Component*) { Entra(edt_numero_nota_ns); }

// F3 does the same as the search button beside the edit, here and in the three handlers that
// follow. Key is not changed, so it is not consumed.
void TF_Nota_Entrada_Detalhe_Documentos_Novo::edt_fornecedor_cliente_neKeyDown(Component*, int& Key, ShiftState)
{
    if (Key == VK_F3)
        b_fornecedor_cliente_neClick(b_fornecedor_cliente_ne);
}

void TF_Nota_Entrada_Detalhe_Documentos_Novo::edt_numero_nota_neKeyDown(Component*, int& Key, ShiftState)
{
    if (Key == VK_F3)
        b_numero_nota_neClick(b_numero_nota_ne);
}

void TF_Nota_Entrada_Detalhe_Documentos_Novo::edt_romaneio_nsKeyDown(Component*, int& Key, ShiftState)
{
    if (Key == VK_F3)
        b_romaneio_nsClick(b_romaneio_ns);
}

void TF_Nota_Entrada_Detalhe_Documentos_Novo::edt_numero_nota_nsKeyDown(Component*, int& Key, ShiftState)
{
    if (Key == VK_F3)
        b_numero_nota_nsClick(b_numero_nota_ns);
}

// Empties both tabs, whichever is active. The texts in entrada_ are reset as well, because an edit
// that keeps the focus gets no new enter event and its next exit would be compared with the text
// from before the clearing.
void TF_Nota_Entrada_Detalhe_Documentos_Novo::Limpa()
{
    for (Edit* campo : {edt_fornecedor_cliente_ne, edt_numero_nota_ne, edt_serie_ne, edt_especie_ne, edt_romaneio_ns,
                        edt_numero_nota_ns, edt_serie_ns, edt_especie_ns}) {
        campo->SetText("");
        entrada_[campo] = "";
    }
    lbl_fornecedor_cliente_ne->Caption = "";
    lbl_cliente_ns->Caption = "";
    result = nota_entrada_relacionada = nota_saida_relacionada = Variant::Null();
}

// Answers whether the text differs from the recorded one and then records the new text, so it says
// true once per change and a second call in a row says false. An edit never entered counts as
// having had an empty text.
bool TF_Nota_Entrada_Detalhe_Documentos_Novo::Mudou(Edit* Campo)
{
    const bool mudou = Campo->Text() != entrada_[Campo];
    entrada_[Campo] = Campo->Text();
    return mudou;
}

// The chosen value goes into the edit and its exit runs; a cancel clears the edit.
void TF_Nota_Entrada_Detalhe_Documentos_Novo::Pesquisa(Edit* Campo, const std::string& SQL, int Coluna)
{
    // Taking the focus comes first: it runs the enter handler, which records the current text and
    // empties result, and it lets the edit being left run its own exit before the filters below
    // are read.
    if (Visible && Campo->CanFocus())
        Campo->SetFocus();
    // The search form is created when there is none yet, and an existing one is used again.
    if (!F_PesquisaGlobal2)
        Create<TF_PesquisaGlobal2>(nullptr);
    // The names must match the parameters of the SQL in use. The partner and manifest searches
    // have none, so their list stays empty.
    std::vector<std::pair<std::string, Variant>> valores;
    if (Campo == edt_numero_nota_ne)
        valores = {{"CGC", Texto(edt_fornecedor_cliente_ne)}, {"NOTA", Variant(SequencialNota())}};
    else if (Campo == edt_numero_nota_ns)
        valores = {{"ROMANEIO", Texto(edt_romaneio_ns)}, {"NOTA", Variant(SequencialNota())}};
    result = F_PesquisaGlobal2->Open(SQL, valores, Coluna, 1, 1, pgWordSearch);
    // For an invoice this briefly shows the key, not the number. Choosing an invoice with key 5012
    // and number 877 puts "5012" in the edit; the exit handler sees a change, loads the invoice by
    // result and replaces the text with "877". After a cancel the handler is not run here, and the
    // dependent fields are cleared when the user leaves the edit.
    Campo->SetText(result.IsNull() ? "" : platform::text::VarToStr(result));
    if (!result.IsNull() && Campo->OnExit)
        Campo->OnExit(Campo);
}

// Columns count from 1 in the SELECT list, so 2 returns the CNPJ, the value the edit holds and
// edt_fornecedor_cliente_neExit looks up.
void TF_Nota_Entrada_Detalhe_Documentos_Novo::b_fornecedor_cliente_neClick(Component*)
{
    Pesquisa(edt_fornecedor_cliente_ne, kPesquisaParceiro, 2);
}

// Column 5 returns SEQUENCIAL_NOTA_ENTRADA instead of the visible number, because number, series
// and kind are display data and the exit handler loads by key.
void TF_Nota_Entrada_Detalhe_Documentos_Novo::b_numero_nota_neClick(Component*)
{
    Pesquisa(edt_numero_nota_ne, kPesquisaNotaEntrada, 5);
}

void TF_Nota_Entrada_Detalhe_Documentos_Novo::b_romaneio_nsClick(Component*)
{
    Pesquisa(edt_romaneio_ns, kPesquisaRomaneio, 1);
}

// Column 6 returns SEQUENCIAL_NOTA_SAIDA, the key that edt_numero_nota_nsExit expects in result.
void TF_Nota_Entrada_Detalhe_Documentos_Novo::b_numero_nota_nsClick(Component*)
{
    Pesquisa(edt_numero_nota_ns, kPesquisaNotaSaida, 6);
}

// A new CNPJ invalidates the invoice fields, which belonged to the previous partner, so they are
// emptied even when the CNPJ itself was erased. The name is looked up among clients and suppliers
// for display, and an unknown CNPJ is not refused at this point.
void TF_Nota_Entrada_Detalhe_Documentos_Novo::edt_fornecedor_cliente_neExit(Component*)
{
    if (!Mudou(edt_fornecedor_cliente_ne))
        return;
    lbl_fornecedor_cliente_ne->Caption = "";
    for (Edit* campo : {edt_numero_nota_ne, edt_serie_ne, edt_especie_ne})
        campo->SetText("");
    const Variant cgc = Texto(edt_fornecedor_cliente_ne);
    if (cgc.IsNull())
        return;
    lbl_fornecedor_cliente_ne->Caption = platform::text::VarToStr(U_TALVO::PrimeiroValor(
        {"SELECT RAZAO_SOCIAL FROM TALVO_FIN.CLIENTE WHERE CGC = :CGC",
         "UNION ALL SELECT RAZAO_SOCIAL FROM TALVO_MAT.FORNECEDOR WHERE CGC = :CGC"},
        {{"CGC", cgc}}));
}

// An unchanged text returns early, which keeps the chosen key when the user merely passes through
// the edit: the enter handler has emptied result by then, and going on would lose the choice.
void TF_Nota_Entrada_Detalhe_Documentos_Novo::edt_numero_nota_neExit(Component*)
{
    if (!Mudou(edt_numero_nota_ne))
        return;
    nota_entrada_relacionada = result;
    // A null result means the number was typed or erased. Series and kind of the former invoice no
    // longer apply, and the key stays null until GravaEntrada resolves the number.
    if (result.IsNull()) {
        edt_serie_ne->SetText("");
        edt_especie_ne->SetText("");
        return;
    }
    Query nota(nullptr, "Q_NotaEntradaEscolhida", "Data_Base");
    // Both joins are outer because an invoice may carry a supplier or a client; NVL takes the
    // supplier's data when present and the client's otherwise.
    nota.SQL().AddStrings({"SELECT NVL(F.CGC, C.CGC) CGC, NVL(F.RAZAO_SOCIAL, C.RAZAO_SOCIAL) RAZAO_SOCIAL,",
                           "       N.NOTA_ENTRADA, N.SERIE, N.ESPECIE",
                           "  FROM TALVO_MAT.NOTA_ENTRADA N",
                           "  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR",
                           "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
                           " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :NOTA"});
    nota.ParamByName("NOTA").SetValue(result);
    nota.Open();
    edt_fornecedor_cliente_ne->SetText(nota.FieldByName("CGC").AsString());
    lbl_fornecedor_cliente_ne->Caption = nota.FieldByName("RAZAO_SOCIAL").AsString();
    edt_numero_nota_ne->SetText(nota.FieldByName("NOTA_ENTRADA").AsString());
    edt_serie_ne->SetText(nota.FieldByName("SERIE").AsString());
    edt_especie_ne->SetText(nota.FieldByName("ESPECIE").AsString());
    // Both texts were set by code, so they are recorded as already known. Without this, leaving
    // the number edit would count as a change, "877" against "5012", and load the invoice again.
    for (Edit* campo : {edt_fornecedor_cliente_ne, edt_numero_nota_ne})
        entrada_[campo] = campo->Text();
}

// Besides dropping data from the former manifest, emptying the number changes what a save does: a
// manifest without a number makes GravaSaida relate all of its eligible invoices.
void TF_Nota_Entrada_Detalhe_Documentos_Novo::edt_romaneio_nsExit(Component*)
{
    if (!Mudou(edt_romaneio_ns))
        return;
    for (Edit* campo : {edt_numero_nota_ns, edt_serie_ns, edt_especie_ns})
        campo->SetText("");
    lbl_cliente_ns->Caption = "";
}

// Follows the same rules as edt_numero_nota_neExit: an unchanged text keeps the key, a typed
// number leaves it null, and a searched one loads the invoice.
void TF_Nota_Entrada_Detalhe_Documentos_Novo::edt_numero_nota_nsExit(Component*)
{
    if (!Mudou(edt_numero_nota_ns))
        return;
    nota_saida_relacionada = result;
    if (result.IsNull()) {
        edt_serie_ns->SetText("");
        edt_especie_ns->SetText("");
        lbl_cliente_ns->Caption = "";
        return;
    }
    Query nota(nullptr, "Q_NotaSaidaEscolhida", "Data_Base");
    nota.SQL().AddStrings({"SELECT S.SEQUENCIAL_ROMANEIO, S.NOTA_SAIDA, S.SERIE, S.ESPECIE, C.RAZAO_SOCIAL",
                           "  FROM TALVO_MAT.NOTA_SAIDA S",
                           "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = S.CODIGO_CLIENTE",
                           " WHERE S.SEQUENCIAL_NOTA_SAIDA = :NOTA"});
    nota.ParamByName("NOTA").SetValue(result);
    nota.Open();
    // The manifest edit takes the manifest of the chosen invoice, whatever was there before. As
    // the number is filled too, saving still relates this one invoice and not the whole manifest.
    edt_romaneio_ns->SetText(nota.FieldByName("SEQUENCIAL_ROMANEIO").AsString());
    edt_numero_nota_ns->SetText(nota.FieldByName("NOTA_SAIDA").AsString());
    edt_serie_ns->SetText(nota.FieldByName("SERIE").AsString());
    edt_especie_ns->SetText(nota.FieldByName("ESPECIE").AsString());
    lbl_cliente_ns->Caption = nota.FieldByName("RAZAO_SOCIAL").AsString();
    for (Edit* campo : {edt_romaneio_ns, edt_numero_nota_ns})
        entrada_[campo] = campo->Text();
}

// The fixed false lets a check show its message and fail in one expression, as in "return
// Recusa(...)" or "IsNull() || Recusa(...)".
bool TF_Nota_Entrada_Detalhe_Documentos_Novo::Recusa(const std::string& Mensagem, MsgDlgType Tipo)
{
    MessageDlg(Mensagem, Tipo, mbOK);
    return false;
}

// True means a row already exists and the user has been told, so callers just stop. Coluna is
// joined into the SQL text and must be a column name written in the code; the keys go in as
// parameters.
bool TF_Nota_Entrada_Detalhe_Documentos_Novo::JaRelacionado(const char* Coluna, double Relacionada)
{
    const bool relacionado =
        U_TALVO::PrimeiroValor({std::string("SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE ") +
                                "SEQUENCIAL_NOTA_ENTRADA = :NOTA AND " + Coluna + " = :RELACIONADA"},
                               {{"NOTA", Variant(SequencialNota())}, {"RELACIONADA", Variant(Relacionada)}})
            .AsInteger() > 0;
    if (relacionado)
        Recusa(kDocumentoJaRelacionado);
    return relacionado;
}

// A row of the invoice's referenced documents with one related invoice, committed by itself.
void TF_Nota_Entrada_Detalhe_Documentos_Novo::Insere(const char* Coluna, double Relacionada)
{
    // Fills one relation column per row and leaves the other unnamed. Nothing is checked here:
    // callers first use JaRelacionado or take keys from kNotasRomaneio, which skips invoices
    // already related. Coluna is part of the SQL text, as in JaRelacionado.
    Executa({"INSERT INTO TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, " +
                 std::string(Coluna) + ")",
             "VALUES (:ID, :NOTA, :RELACIONADA)"},
            {{"ID", Variant(U_TALVO::ProximaSequencia("talvo_mat.sq_nota_entrada_documentos"))},
             {"NOTA", Variant(SequencialNota())},
             {"RELACIONADA", Variant(Relacionada)}});
}

// The number is mandatory, and the other edits merely help to find a typed one. Returns true just
// when a row was inserted.
bool TF_Nota_Entrada_Detalhe_Documentos_Novo::GravaEntrada()
{
    if (Texto(edt_numero_nota_ne).IsNull())
        return Recusa(kNotaEntradaObrigatoria);
    // A key from the search is used as it is. Otherwise LocalizaNota resolves the typed values,
    // and its Sequencial is read only if Mensagem is empty.
    if (nota_entrada_relacionada.IsNull()) {
        const NotaLocalizada nota = LocalizaNota(tn_Entrada, Texto(edt_numero_nota_ne), Texto(edt_serie_ne),
                                                 Texto(edt_especie_ne), Texto(edt_fornecedor_cliente_ne),
                                                 SequencialNota(), " ");
        if (!nota.Mensagem.empty()) {
            Recusa(nota.Mensagem);
            // This one refusal empties the dialog. The others keep what was typed and go back to
            // the number so that it can be corrected.
            if (nota.Mensagem == kNotaEditadaRelacionada)
                Limpa();
            else if (Visible && edt_numero_nota_ne->CanFocus())
                edt_numero_nota_ne->SetFocus();
            return false;
        }
        result = nota_entrada_relacionada = Variant(nota.Sequencial);
    }
    const double relacionada = nota_entrada_relacionada.AsFloat();
    if (JaRelacionado("NOTA_ENTRADA_RELACIONADA", relacionada))
        return false;
    Insere("NOTA_ENTRADA_RELACIONADA", relacionada);
    return true;
}

// The category may relate output invoices other purchase invoices relate already; otherwise the first such one names
// the purchase invoice that has it.
bool TF_Nota_Entrada_Detalhe_Documentos_Novo::PermiteRelacionarRomaneio() const
{
    // A category with no value in the column counts as 0 and does not permit it; only exactly 1
    // does.
    return U_TALVO::RetornaCampo("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", "NVL(PERMITE_RELACIONAR_ROMANEIO, 0)",
                                 "SEQUENCIAL_CATEGORIA_ENTRADA", "",
                                 Nota_.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant())
               .AsFloat() == 1;
}

bool TF_Nota_Entrada_Detalhe_Documentos_Novo::RomaneioLiberado(const Variant& Romaneio)
{
    if (PermiteRelacionarRomaneio())
        return true;
    // The inner query yields the manifest's invoices not yet related to the current purchase
    // invoice, so any row matched by the outer one belongs to another purchase invoice. MIN over
    // no rows gives null, which means the manifest is free; otherwise it gives the number shown in
    // the message.
    const Variant lancada = U_TALVO::PrimeiroValor(
        {"SELECT MIN(N.NOTA_ENTRADA) FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS D",
         "  JOIN TALVO_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = D.SEQUENCIAL_NOTA_ENTRADA",
         " WHERE D.NOTA_SAIDA_RELACIONADA IN (" + std::string(kNotasRomaneio) + ")"},
        {{"ROMANEIO", Romaneio}, {"NOTA", Variant(SequencialNota())}});
    return lancada.IsNull() ||
           Recusa(U_Nota_Entrada_Detalhe_Documentos_Novo::MensagemRomaneioLancado(platform::text::VarToStr(Romaneio),
                                                                                 platform::text::VarToStr(lancada)),
                  MsgDlgType::Error);
}

// Unlike the manifest check, this query does not leave out the current purchase invoice.
// JaRelacionado must therefore run before it, or a repeated relation would be reported as
// belonging to another invoice.
bool TF_Nota_Entrada_Detalhe_Documentos_Novo::NotaSaidaLiberada(double NotaSaida)
{
    if (PermiteRelacionarRomaneio())
        return true;
    const Variant lancada = U_TALVO::PrimeiroValor(
        {"SELECT MIN(N.NOTA_ENTRADA) FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS D",
         "  JOIN TALVO_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = D.SEQUENCIAL_NOTA_ENTRADA",
         " WHERE D.NOTA_SAIDA_RELACIONADA = :SAIDA"},
        {{"SAIDA", Variant(NotaSaida)}});
    return lancada.IsNull() ||
           Recusa(U_Nota_Entrada_Detalhe_Documentos_Novo::MensagemNotaSaidaLancada(platform::text::VarToStr(lancada)),
                  MsgDlgType::Error);
}

// Works in two ways: a manifest alone relates its eligible invoices, while a number relates that
// single invoice, with the manifest just helping to locate it.
bool TF_Nota_Entrada_Detalhe_Documentos_Novo::GravaSaida()
{
    const Variant romaneio = Texto(edt_romaneio_ns);
    const Variant numero = Texto(edt_numero_nota_ns);
    if (romaneio.IsNull() && numero.IsNull())
        return Recusa(kRomaneioOuNotaSaida);
    // A manifest's invoices are stored one statement each: those stored before a failure stay.
    if (numero.IsNull()) {
        if (!RomaneioLiberado(romaneio))
            return false;
        Query notas(nullptr, "Q_NotasRomaneio", "Data_Base");
        notas.SQL().Add(kNotasRomaneio);
        notas.ParamByName("ROMANEIO").SetValue(romaneio);
        notas.ParamByName("NOTA").SetAsFloat(SequencialNota());
        notas.Open();
        // The same message covers a manifest that does not exist, one whose invoices are all
        // cancelled or denied, and one already fully related to this purchase invoice.
        if (notas.IsEmpty())
            return Recusa(kSemNotasRomaneio);
        // The keys are copied out before the first insert, since the query's NOT EXISTS reads the
        // very table that Insere changes. After a failure midway, saving again continues with the
        // remaining invoices, because those already stored no longer match.
        std::vector<double> saidas;
        for (notas.First(); !notas.Eof(); notas.Next())
            saidas.push_back(notas.Fields()[0].AsFloat());
        for (double saida : saidas)
            Insere("NOTA_SAIDA_RELACIONADA", saida);
        return true;
    }
    if (nota_saida_relacionada.IsNull()) {
        const NotaLocalizada nota =
            LocalizaNota(tn_Saida, numero, Texto(edt_serie_ns), Texto(edt_especie_ns), romaneio, SequencialNota(), " ");
        if (!nota.Mensagem.empty()) {
            Recusa(nota.Mensagem);
            if (Visible && edt_numero_nota_ns->CanFocus())
                edt_numero_nota_ns->SetFocus();
            return false;
        }
        result = nota_saida_relacionada = Variant(nota.Sequencial);
    }
    const double relacionada = nota_saida_relacionada.AsFloat();
    // The order matters: the first check catches a relation of this purchase invoice, and the
    // second then finds only those of others. Each shows its own message.
    if (JaRelacionado("NOTA_SAIDA_RELACIONADA", relacionada) || !NotaSaidaLiberada(relacionada))
        return false;
    Insere("NOTA_SAIDA_RELACIONADA", relacionada);
    return true;
}

// The active tab decides what is stored, and text on the other tab is ignored. Clearing waits for
// success, so refused input normally stays on screen for correction.
bool TF_Nota_Entrada_Detalhe_Documentos_Novo::Grava()
{
    const bool gravou = pc_Notas->ActivePage() == ts_nota_saida ? GravaSaida() : GravaEntrada();
    if (gravou)
        Limpa();
    return gravou;
}

// A refused save keeps the dialog open. AposNovo_ is not called on this path.
void TF_Nota_Entrada_Detalhe_Documentos_Novo::B_GravaClick(Component*)
{
    if (Grava())
        Close();
}

void TF_Nota_Entrada_Detalhe_Documentos_Novo::B_NovoClick(Component*)
{
    if (!Grava())
        return;
    // The callback is optional, and calling an empty std::function would throw. It runs after the
    // row is stored and the edits are cleared; the focus is set last, so it ends in the first edit
    // even if the callback moved it.
    if (AposNovo_)
        AposNovo_();
    FocaPrimeiro();
}
