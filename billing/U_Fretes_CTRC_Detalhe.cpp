/*
 * Drives the editing dialog of one freight bill, working directly on the list's current row in
 * Q_Fretes instead of on a copy. Building the dialog registers its edits by column name in Campos
 * and its captions by name in Rotulos; the leave handlers use both to look up entities, cities,
 * vehicles and prices. Showing it gives a new bill its defaults, or replays those handlers to
 * refill the captions of a saved one. Amounts flow from the table price into the freight value,
 * then through Calcula_Total into base, ICMS and total. The transported notes sit in their own
 * cached query, reopened around each note action.
 */
#include "billing/U_Fretes_CTRC_Detalhe.h"

#include "billing/U_DistribuicaoZidovuve.h"
#include "billing/U_Frete_CTRC_Nota.h"
#include "billing/U_Fretes_CTRC.h"
#include "core/C_PesquisaGlobal.h"
#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Money.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

#include <cmath>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::text::Variant;

ComponentRef<TF_Fretes_CTRC_Detalhe> F_Fretes_CTRC_Detalhe;

namespace U_Fretes_CTRC_Detalhe {

// Gives a text only when products were found and the note is an own one (NotaPropria exactly 1):
// "CONGELADO" with 1 returns kCongelado, the same word with 0 returns an empty text. The
// comparison is exact, so Primeiro has to arrive trimmed and in capitals, as the query in
// ConservacaoClick delivers it. That query sorts by description, so frozen wins over chilled when
// a note carries both.
std::string TextoConservacao(bool TemProdutos, const std::string& Primeiro, int NotaPropria)
{
    if (TemProdutos && NotaPropria == 1) {
        if (Primeiro == "CONGELADO")
            return kCongelado;
        if (Primeiro == "RESFRIADO")
            return kResfriado;
    }
    return "";
}

}

namespace {

// Null reads as an empty text, so comparing two values through it treats null and empty as equal.
// The leave handlers rely on this to tell whether a code really changed.
std::string Texto(const Variant& v) { return v.IsNull() ? std::string() : v.AsString(); }
// An empty code counts as not 0, as the show reads it.
bool CodigoInformado(const Variant& v) { return v.IsNull() || v.AsString().empty() || v.AsFloat() != 0; }
// Differs from CodigoInformado on both ends: null and empty count as missing here, while a code of
// 0 does not. Callers that also refuse 0 test for it themselves, as PrecoFreteExit does.
bool Vazio(const Variant& v) { return v.IsNull() || v.AsString().empty(); }

// The entity search of the types set up for the database user.
const char* kPesquisaEntidade =
    "SELECT DISTINCT E.ID_ENTIDADE \"Entidade\", E.RAZAO_SOCIAL \"Razão Social\", E.FANTASIA \"Fantasia\","
    " E.CPF_CNPJ \"CPF / CNPJ\" FROM TALVO_VEN.ENTIDADE E"
    " JOIN TALVO_VEN.RELACIONAMENTO_ENTIDADE R ON R.ID_ENTIDADE = E.ID_ENTIDADE"
    " JOIN TALVO_VEN.ITEM_SETUP_ENTIDADE I ON I.CODIGO_TIPO_ENTIDADE = R.CODIGO_TIPO_ENTIDADE"
    " JOIN TALVO_VEN.SETUP_ENTIDADE S ON S.ID_SETUP_ENTIDADE = I.ID_SETUP_ENTIDADE AND S.USERNAME = USER"
    " ORDER BY 2";

}

// The dialog keeps working on the queries of Lista through lista_, so the list has to outlive it.
TF_Fretes_CTRC_Detalhe::TF_Fretes_CTRC_Detalhe(Component* AOwner, TF_Fretes_CTRC& Lista, std::string AName)
    : TF_DetailGrid2(AOwner, std::move(AName)), lista_(Lista)
{
    Caption = "Detalhes Fretes";
    // Six constant rows serve as the lookup's table. The combo on the insurance box stores the
    // number in RESPONSAVEL_SEGURO, so renumbering a row would change the meaning of bills already
    // saved.
    Q_ResponsavelSeguro.SQL().AddStrings({"SELECT 0 \"Código\", 'Remetente' \"Descrição\" FROM DUAL UNION ALL",
                                          "SELECT 1, 'Expedidor' FROM DUAL UNION ALL",
                                          "SELECT 2, 'Recebedor' FROM DUAL UNION ALL",
                                          "SELECT 3, 'Destinatário' FROM DUAL UNION ALL",
                                          "SELECT 4, 'Emitente CTe' FROM DUAL UNION ALL",
                                          "SELECT 5, 'Tomador de Serviços' FROM DUAL"});
    // Same scheme for UNIDADE_MEDIDA: choosing TON stores 2. The aliases of the first SELECT name
    // the columns of the whole union, and the combos find them as "Código" and "Descrição", so
    // those two names must stay on the first line.
    Q_UnidadeMedida.SQL().AddStrings({"SELECT 0 \"Código\", 'M3' \"Descrição\" FROM DUAL UNION ALL",
                                      "SELECT 1, 'KG' FROM DUAL UNION ALL", "SELECT 2, 'TON' FROM DUAL UNION ALL",
                                      "SELECT 3, 'UNIDADE' FROM DUAL UNION ALL", "SELECT 4, 'LITROS' FROM DUAL"});
    // The order counts: ConstroiNotas places its group on TabNotaFiscal, which ConstroiControles
    // creates.
    ConstroiControles();
    ConstroiNotas();
    DialogoNota = Create<TF_Frete_CTRC_Nota>(this, *this);
    OnKeyDown = [this](Component*, int& Key, ShiftState) { FormKeyDown(Key); };
    // Lets the form see keys pressed while an edit has the focus; F8 for the standard observation
    // depends on it.
    KeyPreview = true;
}

// C++ destroys the members right after this body and before the base class runs its own
// destructor. The controls' handlers capture this object and read Campos and Rotulos, so the
// controls are taken down here, while both maps still exist.
TF_Fretes_CTRC_Detalhe::~TF_Fretes_CTRC_Detalhe() { DestroyComponents(); }

// The bill under edit is whichever row the list's query stands on. Moving that cursor while the
// dialog is open would redirect the reads and writes of the handlers to another bill.
Dataset& TF_Fretes_CTRC_Detalhe::F() const { return lista_.Q_Fretes; }

// Creates an edit bound to the bill's column, with its label 15 pixels higher (an edit at 20 has
// its label at 5). The edit is registered under the column name, which is the key Pesquisa and
// FocaCampo look it up by, so a second edit for the same column would take the first one's place
// in Campos. The returned pointer is there for attaching handlers.
DBEdit* TF_Fretes_CTRC_Detalhe::Campo(Control* Pai, const std::string& Coluna, const std::string& Legenda, int Esquerda,
                                      int Topo, int Largura)
{
    auto* rotulo = new Label(this, "Label_" + Coluna, Pai);
    rotulo->Caption = Legenda;
    U_DistribuicaoZidovuve::Posiciona(rotulo, Esquerda, Topo - 15, Largura, 13);
    auto* e = new DBEdit(this, "DBEdit_" + Coluna, Pai);
    e->SetDataSource(&lista_.DS_Fretes);
    e->SetDataField(Coluna);
    e->TabStop = true;
    U_DistribuicaoZidovuve::Posiciona(e, Esquerda, Topo, Largura, 21);
    Campos[Coluna] = e;
    return e;
}

// Creates a caption that is not bound to data; a handler has to fill it through Rotulos. The 3
// pixels added to the top line its text up with an edit placed at the same Topo.
Label* TF_Fretes_CTRC_Detalhe::Rotulo(Control* Pai, const std::string& Nome, int Esquerda, int Topo, int Largura)
{
    auto* l = new Label(this, "lbl" + Nome, Pai);
    U_DistribuicaoZidovuve::Posiciona(l, Esquerda, Topo + 3, Largura, 13);
    Rotulos[Nome] = l;
    return l;
}

// Unlike Rotulo, this text is bound to a column and so follows whatever is written there. It suits
// names stored on the bill itself, such as the carrier's and the driver's, and is not registered
// in either map.
DBText* TF_Fretes_CTRC_Detalhe::Mostra(Control* Pai, const std::string& Coluna, const std::string& Nome, int Esquerda,
                                       int Topo, int Largura)
{
    auto* t = new DBText(this, Nome, Pai);
    t->SetDataSource(&lista_.DS_Fretes);
    t->SetDataField(Coluna);
    U_DistribuicaoZidovuve::Posiciona(t, Esquerda, Topo, Largura, 13);
    return t;
}

// F3 in the column's edit runs its search; a chosen value is written and the edit's leave runs.
void TF_Fretes_CTRC_Detalhe::Pesquisa(const std::string& Coluna, const std::string& SQL, int Resultado, int Padrao)
{
    // The handler runs on a later F3, long after this call has returned, so the SQL is captured by
    // value. Resultado is the position of the code among the selected columns: the vehicle search
    // selects description, code and plate, and therefore passes 2.
    Pesquisa(Coluna, [SQL, Resultado, Padrao] { return F_PesquisaGlobal2->Open(SQL, Resultado, Padrao, 1, pgWordSearch); });
}

// Installs the F3 handler on the column's edit, in place of any OnKeyDown it had. The edit must
// already exist, because Campos.at throws for a column that was not registered; this is why the
// searches are set up after the controls.
void TF_Fretes_CTRC_Detalhe::Pesquisa(const std::string& Coluna, std::function<Variant()> Escolha)
{
    DBEdit* e = Campos.at(Coluna);
    // The tax situation's leave runs also when its search is cancelled.
    const bool saiSempre = Coluna == "SITUACAO_TRIBUTACAO_ICMS";
    e->OnKeyDown = [this, e, Coluna, Escolha, saiSempre](Component*, int& Key, ShiftState) {
        if (Key != VK_F3)
            return;
        // A null choice means the search was cancelled, and the bill then stays untouched and out
        // of edit.
        const Variant escolha = Escolha();
        if (escolha.IsNull()) {
            if (saiSempre && e->OnExit)
                e->OnExit(e);
            return;
        }
        // The edit gets the focus back before its leave handler is called below. A handler that
        // moves the focus on, as VeiculoExit does to the plate's city, then has the last word.
        if (e->Showing() && e->CanFocus())
            e->SetFocus();
        if (F().State() == DatasetState::Browse)
            F().Edit();
        F().FieldByName(Coluna).SetAsVariant(escolha);
        // Writing the column from code is not a leave by the user, so the handler is called by
        // hand to bring captions and dependent columns in line with the choice at once.
        if (e->OnExit)
            e->OnExit(e);
    };
}

namespace {

// The word search of the first dialog: the rows whose name is like the typed words.
Variant PesquisaPalavra(const std::vector<std::string>& Linhas, int Resultado)
{
    // The search dialog is a shared global, so its query, result column and mode are set again
    // before each opening; otherwise the settings of the previous search would apply.
    F_PesquisaGlobal->Query.SQL().SetStrings(Linhas);
    F_PesquisaGlobal->ResultField = Resultado;
    F_PesquisaGlobal->WordSearch = true;
    // Starts out null. If Open leaves it that way, the F3 handler takes the search as cancelled.
    Variant escolha;
    F_PesquisaGlobal->Open(escolha);
    return escolha;
}

}

// Builds the three pages and then registers the searches. Pages come before their controls, and a
// column's edit comes before any use of Campos.at or Pesquisa on it. The leave handlers attached
// here are methods that FormShow also calls directly, so they must work without the user having
// touched the field.
void TF_Fretes_CTRC_Detalhe::ConstroiControles()
{
    PageControl1 = new PageControl(this, "PageControl1", this);
    U_DistribuicaoZidovuve::Posiciona(PageControl1, 0, 40, 980, 600);
    auto pagina = [this](const char* nome, const char* legenda) {
        auto* t = new TabSheet(this, nome, PageControl1);
        t->Caption = legenda;
        return t;
    };
    TabCTRC = pagina("TabCTRC", "&CTRC");
    TabAdicionais = pagina("TabAdicionais", "Dados Adicionais");
    TabNotaFiscal = pagina("TabNotaFiscal", "&Nota Fiscal Transportada");

    // The key comes from the sequence in FormShow, so the user can see it but not type it.
    Campo(TabCTRC, "ID_FRETE_CTRC", "Chave", 8, 20, 70)->ReadOnly = true;
    Campo(TabCTRC, "NUMERO_CTRC", "N.° do CTRC", 84, 20, 80);
    // A second view of the number, bound to the same column as the edit beside it, so the two
    // agree without any code.
    Mostra(TabCTRC, "NUMERO_CTRC", "DBTextFormulario", 530, 20, 80);
    auto* rotuloFormulario = new Label(this, "Label_Formulario", TabCTRC);
    rotuloFormulario->Caption = "Formulário";
    U_DistribuicaoZidovuve::Posiciona(rotuloFormulario, 530, 5, 80, 13);
    Campo(TabCTRC, "DATA_EMISSAO", "Data de Emissão", 170, 20, 90)->OnExit = [this](Component*) { DataEmissaoExit(); };
    Campo(TabCTRC, "DATA_RETORNO", "Data de Retorno", 266, 20, 90);
    Campo(TabCTRC, "DATA_PREVISAO_ENTREGA", "Data Previsão Entrega", 362, 20, 110);
    Campo(TabCTRC, "SERIE", "Série", 478, 20, 40);
    auto radio = [this](const char* nome, const char* legenda, std::vector<std::string> itens, int esquerda) {
        auto* r = new RadioGroup(this, nome, TabCTRC);
        r->Caption = legenda;
        r->Items = std::move(itens);
        U_DistribuicaoZidovuve::Posiciona(r, esquerda, 48, 110, 70);
        return r;
    };
    rgQuemPaga = radio("rgQuemPaga", "Frete", {"Pago", "A Pagar", "Outros"}, 8);
    rgTipoPreco = radio("rgTipoPreco", "Tipo de Frete ", {"Carne", "Farinha", "Sebo"}, 124);
    rgTipoViagem = radio("rgTipoViagem", "Tipo Viagem", {"Ida", "Volta"}, 240);
    rgTipoServico = radio("rgTipoServico", "Tipo Serviço", {"Normal", "Subcontratação"}, 356);
    // Each group writes the code of its item.
    auto grava = [this](RadioGroup* r, const char* coluna, std::vector<Variant> codigos) {
        // The radio groups are not bound to data: this handler writes the column, and
        // SincronizaRadios carries it back to the group. The codes run parallel to the items, so
        // item i stores codigos[i], and the lists in both places have to keep the same order.
        r->OnClick = [this, r, coluna, codigos](Component*) {
            // While SincronizaRadios sets the index, a click raised by that must not write the
            // value back and put a bill that is merely shown into edit. The test for a negative
            // index protects the cast below, which would turn -1 into a huge position.
            if (sincronizando_ || r->ItemIndex() < 0 || !F().Active())
                return;
            if (F().State() == DatasetState::Browse)
                F().Edit();
            F().FieldByName(coluna).SetAsVariant(codigos[static_cast<std::size_t>(r->ItemIndex())]);
        };
    };
    // The codes are not the item positions: "Outros" is item 2 but stores 3. No item stands for 2,
    // so a bill holding 2 shows no choice.
    grava(rgQuemPaga, "QUEMPAGA", {Variant(0), Variant(1), Variant(3)});
    // Carne, Farinha and Sebo are 1, 2 and 3, the same codes that the price search decodes from
    // TIPO_FRETE. PrecoFreteExit copies that column into TIPO_PRECO as it stands, so the two sets
    // have to stay equal.
    grava(rgTipoPreco, "TIPO_PRECO", {Variant(1), Variant(2), Variant(3)});
    grava(rgTipoViagem, "TIPO_VIAGEM", {Variant("I"), Variant("V")});
    grava(rgTipoServico, "TIPO_SERVICO", {Variant(0), Variant(1)});

    auto* remetente = new GroupBox(this, "gbRemetente", TabCTRC);
    remetente->Caption = " Remetente ";
    U_DistribuicaoZidovuve::Posiciona(remetente, 8, 124, 470, 110);
    Campo(remetente, "ID_ENTIDADE_REMETENTE", "Entidade", 8, 30, 70)->OnExit = [this](Component*) { RemetenteExit(); };
    cbRuralRemetente = new DBCheckBox(this, "cbRuralRemetente", remetente);
    cbRuralRemetente->Caption = "Pr. Rural";
    cbRuralRemetente->SetDataSource(&lista_.DS_Fretes);
    cbRuralRemetente->SetDataField("PROPRIEDADE_RURAL_REMETENTE");
    // A ticked box is stored as 1 and a cleared one as 0; FormShow tests the column for 1 before
    // it loads the rural property.
    cbRuralRemetente->ValueChecked = "1";
    cbRuralRemetente->ValueUnchecked = "0";
    cbRuralRemetente->OnClick = [this](Component* s) { EscolhePropriedade(s); };
    U_DistribuicaoZidovuve::Posiciona(cbRuralRemetente, 84, 30, 70, 17);
    Campo(remetente, "ID_PROPRIEDADE_REMETENTE", "Propriedade", 160, 30, 70)->OnExit = [this](Component*) {
        PropriedadeRemetenteExit();
    };
    Rotulo(remetente, "NomeRemetente", 236, 30, 230);
    Rotulo(remetente, "EnderecoRemetente", 8, 55, 300);
    Rotulo(remetente, "CidadeRemetente", 8, 70, 200);
    // More than a display: NaturezaCargaExit reads this caption as the sender's state when it
    // looks up the CFOP. Clearing or reformatting it would make that lookup refuse or miss.
    Rotulo(remetente, "UFRemetente", 212, 70, 30);
    Rotulo(remetente, "CNPJRemetente", 8, 85, 150);
    Rotulo(remetente, "IERemetente", 212, 85, 150);

    auto* destinatario = new GroupBox(this, "gbDestinatario", TabCTRC);
    destinatario->Caption = " Destinatário ";
    U_DistribuicaoZidovuve::Posiciona(destinatario, 484, 124, 480, 110);
    Campo(destinatario, "ID_ENTIDADE_DESTINATARIO", "Entidade", 8, 30, 70)->OnExit = [this](Component*) {
        DestinatarioExit();
    };
    cbRuralDestinatario = new DBCheckBox(this, "cbRuralDestinatario", destinatario);
    cbRuralDestinatario->Caption = "Pr. Rural";
    cbRuralDestinatario->SetDataSource(&lista_.DS_Fretes);
    cbRuralDestinatario->SetDataField("PROPRIEDADE_RURAL_DESTINATARIO");
    cbRuralDestinatario->ValueChecked = "1";
    cbRuralDestinatario->ValueUnchecked = "0";
    cbRuralDestinatario->OnClick = [this](Component* s) { EscolhePropriedade(s); };
    U_DistribuicaoZidovuve::Posiciona(cbRuralDestinatario, 84, 30, 70, 17);
    Campo(destinatario, "ID_PROPRIEDADE_DESTINATARIO", "Propriedade", 160, 30, 70)->OnExit = [this](Component*) {
        PropriedadeDestinatarioExit();
    };
    Rotulo(destinatario, "NomeDestinatario", 236, 30, 230);
    // The recipient's address is held in columns of the bill, while the sender's is only shown in
    // labels. DestinatarioExit copies it from the register and decides whether the user may type
    // over it.
    Campo(destinatario, "ENDERECO_DESTINATARIO", "Endereço", 8, 70, 250);
    Campo(destinatario, "CIDADE_DESTINATARIO", "Cidade", 264, 70, 150);
    Campo(destinatario, "UF_DESTINATARIO", "UF", 420, 70, 40);
    Rotulo(destinatario, "CNPJDestinatario", 8, 92, 150);
    Rotulo(destinatario, "IEDestinatario", 212, 92, 150);

    auto* veiculo = new GroupBox(this, "gbVeiculo", TabCTRC);
    veiculo->Caption = " Veículo ";
    U_DistribuicaoZidovuve::Posiciona(veiculo, 8, 240, 470, 150);
    Campo(veiculo, "CODIGO_VEICULO", "Cód. Veículo", 8, 30, 70)->OnExit = [this](Component*) { VeiculoExit(); };
    lblDescricaoVeiculo = Rotulo(veiculo, "DescricaoVeiculo", 84, 30, 200);
    Campo(veiculo, "MARCA_VEICULO", "Marca", 8, 70, 100);
    Campo(veiculo, "PLACA", "Placa", 114, 70, 80);
    Campo(veiculo, "UF_PLACA_V", "UF", 200, 70, 40)->OnExit = [this](Component*) { UFPlacaExit(); };
    Campo(veiculo, "ID_CIDADE_PLACA", "Cidade", 246, 70, 60)->OnExit = [this](Component*) {
        CidadeExit("ID_CIDADE_PLACA", "Placa");
    };
    Rotulo(veiculo, "CidadePlaca", 312, 70, 120);
    Rotulo(veiculo, "UFCidadePlaca", 436, 70, 30);
    Campo(veiculo, "PLACA_CARRETA", "Placa Carreta", 8, 110, 80);
    Campo(veiculo, "TRANSPORTADORA", "Transportadora", 94, 110, 60)->OnExit = [this](Component*) { TransportadoraExit(); };
    Mostra(veiculo, "RAZAO_SOCIAL_TRANSPORTADORA", "DBTextTransportadora", 160, 113, 120);
    Campo(veiculo, "CODIGO_MOTORISTA", "Motorista", 286, 110, 60)->OnExit = [this](Component*) { MotoristaExit(); };
    Mostra(veiculo, "NOME_MOTORISTA", "DBTextMotorista", 350, 113, 100);
    Campo(veiculo, "ID_VIAGEM_TRANSPORTADORA", "Viagem", 400, 30, 60);
    // Typed letters are raised to capitals. The cast to unsigned char is required because toupper
    // is undefined for negative values other than EOF, which a plain char can hold. These are the
    // same four columns that HabilitaBotoesVeiculo opens and locks.
    for (const char* c : {"MARCA_VEICULO", "PLACA", "UF_PLACA_V", "PLACA_CARRETA"})
        Campos.at(c)->OnKeyPress = [](Component*, char& Key) { Key = static_cast<char>(std::toupper(static_cast<unsigned char>(Key))); };

    auto* composicao = new GroupBox(this, "gbComposicao", TabCTRC);
    composicao->Caption = " Composição do Frete ";
    U_DistribuicaoZidovuve::Posiciona(composicao, 484, 240, 480, 200);
    Campo(composicao, "PESO_FRETE", "Frete Peso/Vol", 8, 30, 80);
    auto* valorFrete = Campo(composicao, "VALOR_SUBTOTAL", "Valor do Frete", 94, 30, 80);
    // Entering the field proposes weight times price, and leaving it takes whatever then stands
    // there into the totals. Coming back replaces a typed amount with the proposal as long as
    // price and weight are both above zero.
    valorFrete->OnEnter = [this](Component*) { ValorFreteEnter(); };
    valorFrete->OnExit = [this](Component*) { Calcula_Total(); };
    auto* preco = Campo(composicao, "ID_PRECO_FRETE", "Preço Frete", 180, 30, 60);
    // Entering remembers the code, so that the leave can tell a changed price from one merely
    // passed through.
    preco->OnEnter = [this](Component*) { PrecoFreteEnter(); };
    preco->OnExit = [this](Component*) { PrecoFreteExit(); };
    lblDescricaoPreco = Rotulo(composicao, "DescricaoPreco", 246, 30, 140);
    lblValorTonelada = Rotulo(composicao, "ValorTonelada", 390, 30, 80);
    int esquerda = 8;
    // These four columns are the charges that Calcula_Total adds to VALOR_SUBTOTAL. A new charge
    // needs an entry in both lists, or it would be typed but not summed.
    for (auto [coluna, legenda] : {std::pair{"VALOR_SEC_CAT", "Sec/Cat"}, std::pair{"VALOR_DESPESAS", "Despesas"},
                                   std::pair{"VALOR_PEDAGIO", "Pedágio"}, std::pair{"VALOR_OUTROS", "Outros"}}) {
        Campo(composicao, coluna, legenda, esquerda, 70, 80)->OnExit = [this](Component*) { Calcula_Total(); };
        esquerda += 86;
    }
    // The base is recomputed on entry, as is VALOR_TOTAL further down, so the user meets the
    // current sum before changing anything.
    Campo(composicao, "BASE_CALCULO", "Base de Cálculo", 8, 110, 80)->OnEnter = [this](Component*) { Calcula_Total(); };
    Campo(composicao, "ALIQUOTA", "Alíquota", 94, 110, 60)->OnExit = [this](Component*) { AliquotaExit(); };
    Campo(composicao, "VALOR_ICMS", "Valor do ICMS", 160, 110, 80);
    Campo(composicao, "SITUACAO_TRIBUTACAO_ICMS", "Sit. Trib. ICMS", 246, 110, 60)->OnExit = [this](Component*) {
        SituacaoTributariaExit();
    };
    Campo(composicao, "ALIQUOTA_REDUCAO", "Aliquota Red", 312, 110, 60);
    Campo(composicao, "VALOR_TOTAL", "Total Prestação", 8, 150, 80)->OnEnter = [this](Component*) { Calcula_Total(); };
    Campo(composicao, "CODIGO_NATUREZA_OPERACAO", "CFOP", 94, 150, 60);

    auto* consignatario = new GroupBox(this, "gbConsignatario", TabCTRC);
    consignatario->Caption = "Consignatário";
    U_DistribuicaoZidovuve::Posiciona(consignatario, 8, 446, 956, 80);
    Campo(consignatario, "ID_ENTIDADE_CONSIGNATARIO", "Entidade", 8, 30, 70)->OnExit = [this](Component*) {
        ConsignatarioExit();
    };
    Rotulo(consignatario, "NomeConsignatario", 84, 30, 230);
    Campo(consignatario, "ENDERECO_CONSIGNATARIO", "Endereço", 320, 30, 250);
    Campo(consignatario, "CIDADE_CONSIGNATARIO", "Cidade", 576, 30, 150);
    Campo(consignatario, "UF_CONSIGNATARIO", "UF", 732, 30, 40);

    Campo(TabAdicionais, "ID_CIDADE_COLETA", "Local de Coleta", 8, 20, 60)->OnExit = [this](Component*) {
        CidadeExit("ID_CIDADE_COLETA", "Coleta");
    };
    Rotulo(TabAdicionais, "CidadeColeta", 74, 20, 200);
    Rotulo(TabAdicionais, "UFCidadeColeta", 280, 20, 30);
    Campo(TabAdicionais, "ID_CIDADE_ENTREGA", "Local da Entrega", 320, 20, 60)->OnExit = [this](Component*) {
        CidadeExit("ID_CIDADE_ENTREGA", "Entrega");
    };
    Rotulo(TabAdicionais, "CidadeEntrega", 386, 20, 200);
    Rotulo(TabAdicionais, "UFCidadeEntrega", 592, 20, 30);
    auto* rotuloObs = new Label(this, "Label_OBSERVACAO", TabAdicionais);
    rotuloObs->Caption = "Observações";
    U_DistribuicaoZidovuve::Posiciona(rotuloObs, 8, 50, 100, 13);
    DBMemoObservacao = new DBMemo(this, "DBMemoObservacao", TabAdicionais);
    DBMemoObservacao->SetDataSource(&lista_.DS_Fretes);
    DBMemoObservacao->SetDataField("OBSERVACAO");
    DBMemoObservacao->MaxLength = 200;
    // F3 in the memo does what F8 does anywhere on the form: it appends the standard observation.
    DBMemoObservacao->OnKeyDown = [this](Component*, int& Key, ShiftState) {
        if (Key == VK_F3)
            ObservacaoPadraoClick();
    };
    U_DistribuicaoZidovuve::Posiciona(DBMemoObservacao, 8, 66, 600, 80);
    B_ObservacaoPadrao = new SpeedButton(this, "B_ObservacaoPadrao", TabAdicionais);
    B_ObservacaoPadrao->Hint = "Insere Observação Padrão (F8)";
    B_ObservacaoPadrao->Caption = "Obs. Padrão";
    B_ObservacaoPadrao->OnClick = [this](Component*) { ObservacaoPadraoClick(); };
    U_DistribuicaoZidovuve::Posiciona(B_ObservacaoPadrao, 614, 66, 90, 25);
    B_Conservacao = new SpeedButton(this, "B_Conservacao", TabAdicionais);
    B_Conservacao->Hint = "Condições Especiais de Transpoortes";
    B_Conservacao->Caption = "Conservação";
    B_Conservacao->OnClick = [this](Component*) { ConservacaoClick(); };
    U_DistribuicaoZidovuve::Posiciona(B_Conservacao, 614, 96, 90, 25);
    auto* seguradora = new GroupBox(this, "gbSeguradora", TabAdicionais);
    seguradora->Caption = "Seguradora";
    U_DistribuicaoZidovuve::Posiciona(seguradora, 8, 156, 700, 60);
    Campo(seguradora, "NUMERO_RNTRC", "Nr. RNTRC", 8, 30, 100);
    Campo(seguradora, "SEGURADORA", "Seguradora", 114, 30, 160);
    Campo(seguradora, "NUMERO_APOLICE", "Nr. Apólice", 280, 30, 100);
    Campo(seguradora, "AVERBACAO", "Averbação", 386, 30, 100);
    Rotulo(seguradora, "ResponsavelSeguro", 492, 12, 150)->Caption = "Responsável Seguro";
    auto* responsavel = new DBLookupComboBox(this, "DBLookupResponsavelSeguro", seguradora);
    responsavel->SetDataSource(&lista_.DS_Fretes);
    responsavel->SetDataField("RESPONSAVEL_SEGURO");
    responsavel->SetListSource(&DS_ResponsavelSeguro);
    responsavel->SetKeyField("Código");
    responsavel->SetListField("Descrição");
    U_DistribuicaoZidovuve::Posiciona(responsavel, 492, 30, 150, 21);

    gbMercadoria = new GroupBox(this, "gbMercadoria", TabNotaFiscal);
    gbMercadoria->Caption = " Mercadoria Transportada ";
    U_DistribuicaoZidovuve::Posiciona(gbMercadoria, 8, 8, 956, 70);
    Campo(gbMercadoria, "ID_NATUREZA_CARGA", "Natureza da Carga", 8, 30, 60)->OnExit = [this](Component*) {
        NaturezaCargaExit();
    };
    lblNaturezaCarga = Rotulo(gbMercadoria, "NaturezaCarga", 74, 30, 150);
    // Takes up the running position of the charges row again. Five fields of 96 pixels starting at
    // 230 leave it at 710, which is where the unit combo goes.
    esquerda = 230;
    for (auto [coluna, legenda] : {std::pair{"QTDE_VOLUMES", "Quantidade"}, std::pair{"ESPECIE", "Espécie"},
                                   std::pair{"PESO_FATURA", "Peso (Kg)"}, std::pair{"M3_LITROS", "M³ / L"},
                                   std::pair{"TOTAL_FATURA", "Valor da Mercadoria"}}) {
        Campo(gbMercadoria, coluna, legenda, esquerda, 30, 90);
        esquerda += 96;
    }
    Campos.at("ESPECIE")->OnKeyPress = [](Component*, char& Key) {
        Key = static_cast<char>(std::toupper(static_cast<unsigned char>(Key)));
    };
    auto* unidade = new DBLookupComboBox(this, "DBLookupUnidadeMedida", gbMercadoria);
    unidade->SetDataSource(&lista_.DS_Fretes);
    unidade->SetDataField("UNIDADE_MEDIDA");
    unidade->SetListSource(&DS_UnidadeMedida);
    unidade->SetKeyField("Código");
    unidade->SetListField("Descrição");
    U_DistribuicaoZidovuve::Posiciona(unidade, esquerda, 30, 100, 21);

    Pesquisa("ID_ENTIDADE_REMETENTE", kPesquisaEntidade, 1, 2);
    Pesquisa("ID_ENTIDADE_DESTINATARIO", kPesquisaEntidade, 1, 2);
    Pesquisa("ID_ENTIDADE_CONSIGNATARIO", kPesquisaEntidade, 1, 2);
    const std::string cidades = "SELECT CODIGO_CIDADE \"Código\", CIDADE \"Cidade\", UF \"UF\" FROM TALVO_FIN.CIDADE ORDER BY 2";
    for (const char* c : {"ID_CIDADE_COLETA", "ID_CIDADE_ENTREGA", "ID_CIDADE_PLACA"})
        Pesquisa(c, cidades, 1, 2);
    // The NVL keeps rows without a SITUACAO in the search: null reads as 'A', whereas a plain
    // comparison with 'I' would drop them.
    Pesquisa("ID_NATUREZA_CARGA",
             "SELECT ID_NATUREZA_CARGA \"Código\", DESCRICAO \"Descrição\" FROM TALVO_PEC.NATUREZA_CARGA"
             " WHERE NVL(SITUACAO, 'A') <> 'I' ORDER BY 1",
             1, 2);
    Pesquisa("CODIGO_VEICULO",
             "SELECT DISTINCT SUBSTR(TALVO_FRO.DESCRICAO_EQUIPAMENTO(CODIGO_EQUIPAMENTO), 1, 30) \"Descrição\","
             " CODIGO_EQUIPAMENTO \"Código\", NUMERO_PLACA \"Placa\" FROM TALVO_FRO.EQUIPAMENTO ORDER BY 2",
             2, 3);
    Pesquisa("CODIGO_MOTORISTA",
             "SELECT CODIGO_FUNCIONARIO \"Código\", NOME \"Motorista\" FROM TALVO_RH.FUNCIONARIO ORDER BY 2", 1, 2);
    Pesquisa("CODIGO_NATUREZA_OPERACAO",
             "SELECT NOME \"Nome\", CODIGO_NATUREZA_OPERACAO \"Código\" FROM TALVO_MAT.NATUREZA_OPERACAO"
             " WHERE OPERACAO = 'S' ORDER BY 1",
             2, 1);
    Pesquisa("SITUACAO_TRIBUTACAO_ICMS",
             "SELECT DESCRICAO \"descrição\", CODIGO_SITUACAO_TRIBUTARIA \"Código\" FROM TALVO_FIS.SITUACAO_TRIBUTARIA"
             " ORDER BY 1",
             2, 1);
    // Built as a function and not as fixed text because the company goes into the SQL. Read here
    // on each F3, it follows the company chosen in the list; read once at construction, it would
    // stay at the first one.
    Pesquisa("ID_PRECO_FRETE", [this] {
        return F_PesquisaGlobal2->Open(
            "SELECT ID_PRECO_FRETE \"Código\", COMPLEMENTO_CIDADE \"Descrição\","
            " DECODE(TIPO_FRETE, 1, 'CARNE', 2, 'FARINHA', 3, 'SEBO') \"Tipo Frete\" FROM TALVO_PEC.PRECO_FRETE"
            " WHERE CODIGO_EMPRESA = " + platform::text::FloatToStr(lista_.Empresa()) +
                " ORDER BY COMPLEMENTO_CIDADE, TIPO_FRETE",
            1, 2, 1, pgWordSearch);
    });
    for (auto [propriedade, entidade] : {std::pair{"ID_PROPRIEDADE_REMETENTE", "ID_ENTIDADE_REMETENTE"},
                                         std::pair{"ID_PROPRIEDADE_DESTINATARIO", "ID_ENTIDADE_DESTINATARIO"}})
        Pesquisa(propriedade, [this, entidade] {
            // The entity is read when F3 is pressed, so the search offers the properties of the
            // sender or recipient the bill has at that moment. The property code is the fourth
            // selected column, hence the 4.
            return F_PesquisaGlobal2->Open(
                "SELECT P.DESCRICAO \"Propriedade\", C.CIDADE \"Cidade\", C.UF \"UF\", P.ID_PROPRIEDADE_RURAL \"Código\""
                " FROM TALVO_PEC.PROPRIEDADE_RURAL P LEFT JOIN TALVO_FIN.CEP CEP ON CEP.CEP = P.CEP"
                " LEFT JOIN TALVO_FIN.CIDADE C ON C.CODIGO_CIDADE = CEP.CODIGO_CIDADE WHERE P.ID_ENTIDADE = " +
                    platform::text::FloatToStr(F().FieldByName(entidade).AsFloat()) + " ORDER BY 1, 2",
                4, 1, 1, pgWordSearch);
        });
    Pesquisa("ID_VIAGEM_TRANSPORTADORA",
             "SELECT ID_VIAGEM_TRANSPORTADORA \"Código\", CODIGO_EMPRESA \"Empresa\", DATA \"Data\","
             " PLACA_VEICULO \"Placa Veículo\", CODIGO_MOTORISTA \"Motorista\" FROM TALVO_VEN.VIAGEM_TRANSPORTADORA",
             1, 1);
    Pesquisa("UF_PLACA_V", [] {
        return PesquisaPalavra({"SELECT UF \"UF\", NOME \"Estado\" FROM TALVO_MAT.ESTADO",
                                " WHERE UPPER(NOME) LIKE :WordSearch ORDER BY 2"},
                               1);
    });
    // The name comes first in this select and the code second, so result 2 puts the carrier's code
    // on the bill. TransportadoraExit then fetches the name.
    Pesquisa("TRANSPORTADORA", [] {
        return PesquisaPalavra({"SELECT RAZAO_SOCIAL \"Razão Social\", SEQUENCIAL_TRANSPORTADORA \"Código\"",
                                "  FROM TALVO_VEN.TRANSPORTADORA WHERE UPPER(RAZAO_SOCIAL) LIKE :WordSearch ORDER BY 1"},
                               2);
    });
    Width = 990;
    Height = 680;
}

// Builds the grid of transported notes, its three buttons and the statements behind them. The
// select joins three tables, so writes go through statements put together here that touch
// FRETE_CTRC_NOTA alone.
void TF_Fretes_CTRC_Detalhe::ConstroiNotas()
{
    auto* grupo = new GroupBox(this, "gbNotas", TabNotaFiscal);
    grupo->Caption = "Dados Notas Fiscais Transportadas";
    U_DistribuicaoZidovuve::Posiciona(grupo, 8, 84, 956, 300);
    DBGridNotas = new DBGrid(this, "DBGridNotas", grupo);
    DBGridNotas->SetDataSource(&DS_FreteCTRCNota);
    DBGridNotas->Columns = {{"NF_PROPRIA_DESCRICAO", "Tipo Nota"}, {"CHAVE_ACESSO_NFE", "Chave de Acesso"},
                            {"SERIE", "Série"},                    {"MODELO_DESCRICAO", "Espécie"},
                            {"NUMERO_DOCUMENTO", "Documento"},     {"DATA_EMISSAO", "Data Emissão"},
                            {"VALOR_PRODUTOS", "Total Produtos"},  {"VALOR_TOTAL_NF", "Total Nota"},
                            {"CODIGO_NATUREZA_OPERACAO", "CFOP"}};
    // The grid only displays; a note is changed through DialogoNota.
    for (auto& c : DBGridNotas->Columns)
        c.ReadOnly = true;
    U_DistribuicaoZidovuve::Posiciona(DBGridNotas, 8, 20, 860, 270);
    auto botao = [this, grupo](const char* nome, const char* legenda, const char* dica, int topo, std::function<void()> acao) {
        auto* b = new SpeedButton(this, nome, grupo);
        b->Caption = legenda;
        b->Hint = dica;
        b->OnClick = [acao](Component*) { acao(); };
        U_DistribuicaoZidovuve::Posiciona(b, 874, topo, 76, 25);
        return b;
    };
    B_Adiciona = botao("B_Adiciona", "Adiciona", "Inclui Itens Pedido", 20, [this] { B_AdicionaClick(); });
    B_Altera = botao("B_Altera", "Altera", "Altera Itens Pedido", 50, [this] { B_AlteraClick(); });
    B_Exclui = botao("B_Exclui", "Exclui", "Exclui Itens Pedido", 80, [this] { B_ExcluiClick(); });

    // The left joins keep notes that have no outgoing note or no electronic invoice behind them.
    // The first DECODE has no default, so a value other than 1 or 0 gives an empty type, while in
    // the second every model but '55', null included, shows as 'NF Modelo 1A'.
    Q_FreteCTRCNota.SQL().AddStrings(
        {"SELECT N.*, DECODE(N.NOTA_FISCAL_PROPRIA, 1, 'PRÓPRIA', 0, 'TERCEIROS') NF_PROPRIA_DESCRICAO,",
         "       DECODE(N.MODELO_NF, '55', 'NFe', 'NF Modelo 1A') MODELO_DESCRICAO, NF.CHAVE_ACESSO",
         "  FROM TALVO_PEC.FRETE_CTRC_NOTA N",
         "  LEFT JOIN TALVO_MAT.NOTA_SAIDA S ON S.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA",
         "  LEFT JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = S.ID_NOTA_FISCAL",
         " WHERE N.ID_FRETE_CTRC = :ID_FRETE_CTRC",
         " ORDER BY N.ID_FRETE_CTRC_NOTA"});
    // With cached updates, changes to the notes stay in the query until they are applied, and
    // UpdFreteCTRCNota supplies the statements for that.
    Q_FreteCTRCNota.SetCachedUpdates(true);
    Q_FreteCTRCNota.UpdateObject = &UpdFreteCTRCNota;
    // This list drives both the insert and the update, so it holds real columns of
    // FRETE_CTRC_NOTA. The decoded descriptions and the joined CHAVE_ACESSO of the select must
    // stay out of it.
    const std::vector<std::string> colunas = {
        "ID_FRETE_CTRC_NOTA", "ID_FRETE_CTRC", "SEQUENCIAL_NOTA_SAIDA", "NOTA_FISCAL_PROPRIA", "MODELO_NF", "SERIE",
        "NUMERO_DOCUMENTO", "DATA_EMISSAO", "BASE_CALCULO_ICMS", "VALOR_ICMS", "BASE_CALCULO_ICMS_ST", "VALOR_ICMS_ST",
        "VALOR_PRODUTOS", "VALOR_TOTAL_NF", "CODIGO_NATUREZA_OPERACAO", "CHAVE_ACESSO_NFE"};
    std::string nomes, valores, atribuicoes;
    // After the first two columns the names read "ID_FRETE_CTRC_NOTA, ID_FRETE_CTRC" and the
    // values ":ID_FRETE_CTRC_NOTA, :ID_FRETE_CTRC". The assignments hold just "ID_FRETE_CTRC =
    // :ID_FRETE_CTRC", because an update does not reassign the key.
    for (const auto& c : colunas) {
        nomes += (nomes.empty() ? "" : ", ") + c;
        valores += (valores.empty() ? ":" : ", :") + c;
        if (c != "ID_FRETE_CTRC_NOTA")
            atribuicoes += (atribuicoes.empty() ? "" : ", ") + c + " = :" + c;
    }
    UpdFreteCTRCNota.InsertSQL.Add("INSERT INTO TALVO_PEC.FRETE_CTRC_NOTA (" + nomes + ")");
    UpdFreteCTRCNota.InsertSQL.Add("VALUES (" + valores + ")");
    UpdFreteCTRCNota.ModifySQL.Add("UPDATE TALVO_PEC.FRETE_CTRC_NOTA SET " + atribuicoes);
    // The OLD_ prefix asks for the key as it was loaded, so the row is found by its value in the
    // database.
    UpdFreteCTRCNota.ModifySQL.Add("WHERE ID_FRETE_CTRC_NOTA = :OLD_ID_FRETE_CTRC_NOTA");
    UpdFreteCTRCNota.DeleteSQL.Add("DELETE FROM TALVO_PEC.FRETE_CTRC_NOTA WHERE ID_FRETE_CTRC_NOTA = :OLD_ID_FRETE_CTRC_NOTA");
    // The display formats are set again on each opening, since AbreNotas closes and reopens the
    // query. They affect only what the grid shows, not the stored amounts.
    Q_FreteCTRCNota.AfterOpen = [](Dataset& d) {
        for (const char* c : {"BASE_CALCULO_ICMS", "VALOR_ICMS", "BASE_CALCULO_ICMS_ST", "VALOR_ICMS_ST", "VALOR_PRODUTOS",
                              "VALOR_TOTAL_NF"})
            d.FieldByName(c).DisplayFormat = ",0.00";
    };
}

// Closes first, so that the new key takes effect when the query opens again. A bill without a key
// yields an empty grid, because in SQL nothing equals null.
void TF_Fretes_CTRC_Detalhe::AbreNotas()
{
    Q_FreteCTRCNota.Close();
    Q_FreteCTRCNota.ParamByName("ID_FRETE_CTRC").SetValue(F().FieldByName("ID_FRETE_CTRC").AsVariant());
    Q_FreteCTRCNota.Open();
}

// Carries the bill's codes to the radio groups, the opposite way to their click handlers. QUEMPAGA
// "3" matches the third code and selects item 2; a null or unlisted code leaves -1, which shows no
// choice. It has to be called after code changes one of these columns, as PrecoFreteExit does.
void TF_Fretes_CTRC_Detalhe::SincronizaRadios()
{
    sincronizando_ = true;
    auto escolhe = [this](RadioGroup* r, const char* coluna, const std::vector<std::string>& codigos) {
        const std::string valor = Texto(F().FieldByName(coluna).AsVariant());
        int indice = -1;
        for (std::size_t i = 0; i < codigos.size(); ++i)
            if (codigos[i] == valor)
                indice = static_cast<int>(i);
        r->SetItemIndex(indice);
    };
    escolhe(rgQuemPaga, "QUEMPAGA", {"0", "1", "3"});
    escolhe(rgTipoPreco, "TIPO_PRECO", {"1", "2", "3"});
    escolhe(rgTipoViagem, "TIPO_VIAGEM", {"I", "V"});
    escolhe(rgTipoServico, "TIPO_SERVICO", {"0", "1"});
    sincronizando_ = false;
}

// Works in stages: the lookups are reopened, a new bill gets its defaults or a saved one has its
// captions refilled, and the state of the controls is derived last. That last stage reads the
// bill's values, so anything that changes them belongs before it.
void TF_Fretes_CTRC_Detalhe::FormShow(Component* Sender)
{
    FirstTabField = Campos.at("NUMERO_CTRC");
    TF_DetailGrid2::FormShow(Sender);
    AbreNotas();
    Q_ResponsavelSeguro.Close();
    Q_ResponsavelSeguro.Open();
    Q_UnidadeMedida.Close();
    Q_UnidadeMedida.Open();
    // Marks the next price leave as the first one since the show. PrecoFreteExit then displays the
    // price without replacing the toll saved on the bill by the one in the price table.
    InicForm = true;
    Dataset& f = F();
    // Taken before the handlers are replayed. NaturezaCargaExit finds the same cargo type when it
    // runs below and therefore leaves the bill's CFOP alone.
    v_old_natureza_carga = f.FieldByName("ID_NATUREZA_CARGA").AsVariant();
    PageControl1->SetActivePage(TabCTRC);
    if (f.State() == DatasetState::Insert) {
        const double empresa = lista_.Empresa();
        const auto parametros = lista_.Parametros();
        // The key is drawn as soon as the dialog opens, so notes can refer to it later. A sequence
        // does not take numbers back, so a bill given up leaves a gap.
        f.FieldByName("ID_FRETE_CTRC").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_PEC.SQ_FRETE_CTRC"));
        // Passed as a Variant because the proposed number may be null when it comes from the CT-e
        // numbering.
        f.FieldByName("NUMERO_CTRC").SetValue(U_Fretes_CTRC::NumeroCTRC(empresa, parametros));
        f.FieldByName("SERIE").SetAsString(U_Fretes_CTRC::SerieCTRC(empresa, parametros));
        // DateOf drops the time of day, so the issue date holds a whole day.
        f.FieldByName("DATA_EMISSAO").SetAsDateTime(platform::text::DateOf(platform::text::Now()));
        Campos.at("PLACA")->EditMask = "lll 9a99";
        // In the radio groups' codes, 0 is "Pago" and the 3 below is "Sebo". The groups show them
        // once SincronizaRadios has run.
        f.FieldByName("QUEMPAGA").SetAsInteger(0);
        f.FieldByName("TIPO_PRECO").SetAsInteger(3);
    }
    // A saved bill holds codes but not the names shown beside them, so the leave handlers run as
    // if the user had passed through the fields. Only a code of 0 is skipped. An empty city code
    // still runs its handler, which blanks the two labels instead of leaving those of the bill
    // shown before.
    if (f.State() != DatasetState::Insert) {
        if (CodigoInformado(f.FieldByName("ID_ENTIDADE_REMETENTE").AsVariant()))
            RemetenteExit();
        if (CodigoInformado(f.FieldByName("ID_ENTIDADE_DESTINATARIO").AsVariant()))
            DestinatarioExit();
        if (CodigoInformado(f.FieldByName("ID_NATUREZA_CARGA").AsVariant()))
            NaturezaCargaExit();
        // Read from the bill and not through VeiculoExit, which would overwrite the saved brand
        // and plates with today's values from the vehicle register.
        lblDescricaoVeiculo->Caption = Texto(f.FieldByName("DESCRICAO_VEICULO").AsVariant());
        if (CodigoInformado(f.FieldByName("ID_CIDADE_PLACA").AsVariant()))
            CidadeExit("ID_CIDADE_PLACA", "Placa");
        if (CodigoInformado(f.FieldByName("ID_PRECO_FRETE").AsVariant()))
            PrecoFreteExit();
        if (CodigoInformado(f.FieldByName("ID_CIDADE_COLETA").AsVariant()))
            CidadeExit("ID_CIDADE_COLETA", "Coleta");
        if (CodigoInformado(f.FieldByName("ID_CIDADE_ENTREGA").AsVariant()))
            CidadeExit("ID_CIDADE_ENTREGA", "Entrega");
        // Has to follow RemetenteExit, since the property's address and registrations replace the
        // ones the entity has just put on the same labels.
        if (f.FieldByName("PROPRIEDADE_RURAL_REMETENTE").AsFloat() == 1 &&
            CodigoInformado(f.FieldByName("ID_PROPRIEDADE_REMETENTE").AsVariant()))
            PropriedadeRemetenteExit();
        if (f.FieldByName("PROPRIEDADE_RURAL_DESTINATARIO").AsFloat() == 1 &&
            CodigoInformado(f.FieldByName("ID_PROPRIEDADE_DESTINATARIO").AsVariant()))
            PropriedadeDestinatarioExit();
    }
    SincronizaRadios();
    AplicaRural();
    // Brand and plates may be typed only while the bill names no registered vehicle, the same
    // state VeiculoExit leaves behind.
    HabilitaBotoesVeiculo(f.FieldByName("CODIGO_VEICULO").IsNull());
    AplicaLiberado();
}

// A bill with LIBERADO 1 is locked. The first two pages are disabled whole; on the notes page only
// the goods box and the three buttons are, so the grid of notes can still be looked through.
void TF_Fretes_CTRC_Detalhe::AplicaLiberado()
{
    const bool livre = F().FieldByName("LIBERADO").AsFloat() != 1;
    TabCTRC->Enabled = TabAdicionais->Enabled = gbMercadoria->Enabled = livre;
    B_Adiciona->Enabled = B_Altera->Enabled = B_Exclui->Enabled = livre;
}

void TF_Fretes_CTRC_Detalhe::AplicaRural()
{
    Campos.at("ID_PROPRIEDADE_REMETENTE")->Visible = cbRuralRemetente->Checked();
    Campos.at("ID_PROPRIEDADE_DESTINATARIO")->Visible = cbRuralDestinatario->Checked();
}

// Unticking the box also clears the property code, so no hidden code stays on the bill. In Browse
// nothing is cleared: the box may change just because another row is shown, and that must not
// alter the bill.
void TF_Fretes_CTRC_Detalhe::EscolhePropriedade(Component* Sender)
{
    const bool remetente = Sender == cbRuralRemetente;
    auto* caixa = remetente ? cbRuralRemetente : cbRuralDestinatario;
    AplicaRural();
    if (!caixa->Checked() && F().Active() && F().State() != DatasetState::Browse)
        F().FieldByName(remetente ? "ID_PROPRIEDADE_REMETENTE" : "ID_PROPRIEDADE_DESTINATARIO").Clear();
}

void TF_Fretes_CTRC_Detalhe::FormKeyDown(int& Key)
{
    if (Key == VK_F8)
        ObservacaoPadraoClick();
}

// Takes a column name and ignores one it does not know. QUEMPAGA is handled apart because it is
// edited by a radio group and so has no entry in Campos.
void TF_Fretes_CTRC_Detalhe::FocaCampo(const std::string& Coluna)
{
    auto campo = Campos.find(Coluna);
    Control* alvo = campo != Campos.end() ? static_cast<Control*>(campo->second)
                                          : (Coluna == "QUEMPAGA" ? static_cast<Control*>(rgQuemPaga) : nullptr);
    if (!alvo)
        return;
    // The page holding the control comes to the front first, because a control on a hidden page
    // cannot take the focus.
    for (TabSheet* pagina : {TabCTRC, TabAdicionais, TabNotaFiscal})
        if (pagina->ContainsControl(alvo))
            PageControl1->SetActivePage(pagina);
    if (alvo->Showing() && alvo->CanFocus())
        alvo->SetFocus();
}

namespace {

// Returns an open query that belongs to the caller and goes away with the pointer, so values must
// be copied out before then. The names in Parametros have to match the parameters in the SQL, and
// they are set before Open, which runs the statement with them.
std::unique_ptr<platform::db::Query> Consulta(const std::vector<std::string>& Linhas,
                                              const std::vector<std::pair<std::string, Variant>>& Parametros,
                                              const std::string& Nome = "")
{
    auto q = std::make_unique<platform::db::Query>(nullptr, Nome, "Data_Base");
    q->SQL().SetStrings(Linhas);
    for (const auto& [nome, valor] : Parametros)
        q->ParamByName(nome).SetValue(valor);
    q->Open();
    return q;
}

// Does nothing once the row is in Edit or Insert, so it may be called before every write. Insert
// has to survive, because the handlers test for that state to recognise a new bill.
void Edita(Dataset& D)
{
    if (D.State() == DatasetState::Browse)
        D.Edit();
}

}

// Fills labels only and writes nothing to the bill, so it can be replayed on a saved one without
// putting it into edit. An empty or unknown code blanks all six labels.
void TF_Fretes_CTRC_Detalhe::RemetenteExit()
{
    auto e = Consulta({"SELECT NOME, ENDERECO || ' ' || NUMERO_ENDERECO ENDERECO, CIDADE, UF, CPF_CNPJ, RG_INSCRICAO",
                       "  FROM TALVO_VEN.ENTIDADE WHERE ID_ENTIDADE = :ID"},
                      {{"ID", F().FieldByName("ID_ENTIDADE_REMETENTE").AsVariant()}});
    auto campo = [&e](const char* c) { return e->IsEmpty() ? std::string() : e->FieldByName(c).AsString(); };
    Rotulos.at("NomeRemetente")->Caption = campo("NOME");
    Rotulos.at("EnderecoRemetente")->Caption = campo("ENDERECO");
    Rotulos.at("CidadeRemetente")->Caption = campo("CIDADE");
    Rotulos.at("UFRemetente")->Caption = campo("UF");
    Rotulos.at("CNPJRemetente")->Caption = campo("CPF_CNPJ");
    Rotulos.at("IERemetente")->Caption = campo("RG_INSCRICAO");
}

// Name and registrations go to labels, but the address is copied into the bill's own columns,
// where it may differ from the register afterwards.
void TF_Fretes_CTRC_Detalhe::DestinatarioExit()
{
    Dataset& f = F();
    auto e = Consulta({"SELECT NOME, ENDERECO || ' ' || NUMERO_ENDERECO ENDERECO, CIDADE, UF, CPF_CNPJ, RG_INSCRICAO,",
                       "       TIPO_ENTIDADE FROM TALVO_VEN.ENTIDADE WHERE ID_ENTIDADE = :ID"},
                      {{"ID", f.FieldByName("ID_ENTIDADE_DESTINATARIO").AsVariant()}});
    auto campo = [&e](const char* c) { return e->IsEmpty() ? std::string() : e->FieldByName(c).AsString(); };
    Rotulos.at("NomeDestinatario")->Caption = campo("NOME");
    // The code is compared with the one loaded from the database. A bill loaded with recipient 15
    // and still holding 15 keeps its saved address; changing it to 20 copies the address of 20. A
    // new bill has no loaded value to compare with and copies on each leave.
    const bool mudou = f.State() == DatasetState::Insert ||
                       Texto(f.FieldByName("ID_ENTIDADE_DESTINATARIO").AsVariant()) !=
                           Texto(f.FieldByName("ID_ENTIDADE_DESTINATARIO").OldValue());
    if (mudou && !e->IsEmpty()) {
        Edita(f);
        f.FieldByName("ENDERECO_DESTINATARIO").SetAsString(campo("ENDERECO"));
        f.FieldByName("CIDADE_DESTINATARIO").SetAsString(campo("CIDADE"));
        f.FieldByName("UF_DESTINATARIO").SetAsString(campo("UF"));
    }
    Rotulos.at("CNPJDestinatario")->Caption = campo("CPF_CNPJ");
    Rotulos.at("IEDestinatario")->Caption = campo("RG_INSCRICAO");
    // The address may be typed over only for entities of TIPO_ENTIDADE "E". With no entity found
    // the type is empty, and the three fields become read-only as well.
    const bool editavel = campo("TIPO_ENTIDADE") == "E";
    for (const char* c : {"ENDERECO_DESTINATARIO", "CIDADE_DESTINATARIO", "UF_DESTINATARIO"})
        Campos.at(c)->ReadOnly = !editavel;
}

// When the entity is found, its name and registrations are written on each leave, but the address
// only when the code differs from the loaded one. An address adjusted on a saved bill thus
// survives passing through the field.
void TF_Fretes_CTRC_Detalhe::ConsignatarioExit()
{
    Dataset& f = F();
    auto e = Consulta({"SELECT NOME, ENDERECO || ' ' || NUMERO_ENDERECO ENDERECO, CIDADE, UF, CPF_CNPJ, RG_INSCRICAO",
                       "  FROM TALVO_VEN.ENTIDADE WHERE ID_ENTIDADE = :ID"},
                      {{"ID", f.FieldByName("ID_ENTIDADE_CONSIGNATARIO").AsVariant()}});
    if (e->IsEmpty())
        return;
    Edita(f);
    f.FieldByName("NOME_CONSIGNATARIO").SetAsString(e->FieldByName("NOME").AsString());
    Rotulos.at("NomeConsignatario")->Caption = e->FieldByName("NOME").AsString();
    const bool mudou = f.State() == DatasetState::Insert ||
                       Texto(f.FieldByName("ID_ENTIDADE_CONSIGNATARIO").AsVariant()) !=
                           Texto(f.FieldByName("ID_ENTIDADE_CONSIGNATARIO").OldValue());
    if (mudou) {
        f.FieldByName("ENDERECO_CONSIGNATARIO").SetAsString(e->FieldByName("ENDERECO").AsString());
        f.FieldByName("CIDADE_CONSIGNATARIO").SetAsString(e->FieldByName("CIDADE").AsString());
        f.FieldByName("UF_CONSIGNATARIO").SetAsString(e->FieldByName("UF").AsString());
    }
    f.FieldByName("CPF_CNPJ_CONSIGNATARIO").SetAsString(e->FieldByName("CPF_CNPJ").AsString());
    f.FieldByName("RG_INSC_CONSIGNATARIO").SetAsString(e->FieldByName("RG_INSCRICAO").AsString());
}

// Puts the rural property's data over what RemetenteExit showed, so it has to run after it. A
// property that is not found leaves the entity's data standing. The state label changes too, and
// with it the state used for the CFOP. The query belongs to the list and is shared with the
// recipient's handler, so it is closed again at the end.
void TF_Fretes_CTRC_Detalhe::PropriedadeRemetenteExit()
{
    auto& q = lista_.Q_PropriedadeRural;
    q.Close();
    q.ParamByName("Propriedade").SetValue(F().FieldByName("ID_PROPRIEDADE_REMETENTE").AsVariant());
    q.Open();
    if (!q.IsEmpty()) {
        Rotulos.at("EnderecoRemetente")->Caption = q.FieldByName("Propriedade").AsString();
        Rotulos.at("CidadeRemetente")->Caption = q.FieldByName("Cidade").AsString();
        Rotulos.at("UFRemetente")->Caption = q.FieldByName("UF").AsString();
        Rotulos.at("CNPJRemetente")->Caption = q.FieldByName("CPF").AsString();
        Rotulos.at("IERemetente")->Caption = q.FieldByName("Inscricao").AsString();
    }
    q.Close();
}

// The recipient's counterpart writes the address to the bill's columns, and only for a new bill or
// a changed property. Replaying it on a saved bill therefore neither puts the row into edit nor
// loses an adjusted address; the registration labels are refreshed either way.
void TF_Fretes_CTRC_Detalhe::PropriedadeDestinatarioExit()
{
    Dataset& f = F();
    auto& q = lista_.Q_PropriedadeRural;
    q.Close();
    q.ParamByName("Propriedade").SetValue(f.FieldByName("ID_PROPRIEDADE_DESTINATARIO").AsVariant());
    q.Open();
    if (!q.IsEmpty()) {
        const bool mudou = f.State() == DatasetState::Insert ||
                           Texto(f.FieldByName("ID_PROPRIEDADE_DESTINATARIO").AsVariant()) !=
                               Texto(f.FieldByName("ID_PROPRIEDADE_DESTINATARIO").OldValue());
        if (mudou) {
            Edita(f);
            f.FieldByName("ENDERECO_DESTINATARIO").SetAsString(q.FieldByName("Propriedade").AsString());
            f.FieldByName("CIDADE_DESTINATARIO").SetAsString(q.FieldByName("Cidade").AsString());
            f.FieldByName("UF_DESTINATARIO").SetAsString(q.FieldByName("UF").AsString());
        }
        Rotulos.at("CNPJDestinatario")->Caption = q.FieldByName("CPF").AsString();
        Rotulos.at("IEDestinatario")->Caption = q.FieldByName("Inscricao").AsString();
    }
    q.Close();
}

// The prefix selects the labels: "Coleta" fills CidadeColeta and UFCidadeColeta, and both must
// have been created through Rotulo, or the lookup in Rotulos throws. An empty or unknown code
// blanks them.
void TF_Fretes_CTRC_Detalhe::CidadeExit(const std::string& Coluna, const std::string& Prefixo)
{
    const Variant codigo = F().FieldByName(Coluna).AsVariant();
    auto c = Consulta({"SELECT CIDADE, UF FROM TALVO_FIN.CIDADE WHERE CODIGO_CIDADE = :CODIGO"}, {{"CODIGO", codigo}});
    Rotulos.at("Cidade" + Prefixo)->Caption = c->IsEmpty() ? "" : c->FieldByName("CIDADE").AsString();
    Rotulos.at("UFCidade" + Prefixo)->Caption = c->IsEmpty() ? "" : c->FieldByName("UF").AsString();
}

// Returns false when the code is missing, after telling the user and moving the focus back to the
// field. Otherwise it shows the description and, for a changed cargo type, has the CFOP determined
// again.
bool TF_Fretes_CTRC_Detalhe::NaturezaCargaExit()
{
    Dataset& f = F();
    const Variant natureza = f.FieldByName("ID_NATUREZA_CARGA").AsVariant();
    if (Vazio(natureza)) {
        MessageDlg("A Natureza da Carga é de preenchimento Obrigatório!", MsgDlgType::Information, mbOK);
        FocaCampo("ID_NATUREZA_CARGA");
        return false;
    }
    v_new_natureza_carga = natureza;
    lblNaturezaCarga->Caption = Texto(U_TALVO::PrimeiroValor(
        {"SELECT DESCRICAO FROM TALVO_PEC.NATUREZA_CARGA WHERE ID_NATUREZA_CARGA = :ID"}, {{"ID", natureza}}));
    // The comparison is with the cargo type the bill had when the dialog was shown. The sender's
    // state comes from its label, so RemetenteExit must have filled it by now. A null QUEMPAGA is
    // passed as -1, which the call refuses as not informed.
    if (Texto(natureza) != Texto(v_old_natureza_carga))
        Frete_Natureza_Operacao(f.FieldByName("QUEMPAGA").IsNull() ? -1 : f.FieldByName("QUEMPAGA").AsInteger(),
                                Rotulos.at("UFRemetente")->Caption, f.FieldByName("UF_DESTINATARIO").AsString());
    return true;
}

// Sets the bill's CFOP from the pair of sender and recipient states. QuemPaga is only checked to
// lie between 0 and 3; the lookup itself goes by the states. When no row fits the pair, the CFOP
// already on the bill stays.
void TF_Fretes_CTRC_Detalhe::Frete_Natureza_Operacao(int QuemPaga, const std::string& UF_Remetente,
                                                     const std::string& UF_Destinatario)
{
    // Abort leaves by an exception after the message. The checks below thus need no return of
    // their own, and the calling leave handler is cut short too.
    auto recusa = [](const char* texto) {
        MessageDlg(texto, MsgDlgType::Information, mbOK);
        platform::db::Abort();
    };
    if (UF_Remetente.empty() || UF_Remetente == "-")
        recusa("U.F. do Remetente inexistente ou não Informado!");
    if (UF_Destinatario.empty() || UF_Destinatario == "-")
        recusa("U.F. do Destinatário inexistente ou não Informado!");
    if (QuemPaga < 0 || QuemPaga > 3)
        recusa("Tipo de Frete(Pago/A Pagar) não Informado!");
    // Both joins demand that the states exist in ESTADO. Several rows may fit the same pair; the
    // ordering by key makes the one with the lowest key win every time.
    auto Q_NaturezaOperacaoFrete = Consulta(
        {"SELECT N.CODIGO_NATUREZA_OPERACAO FROM TALVO_VEN.NATUREZA_OPERACAO_FRETE N",
         "  JOIN TALVO_MAT.ESTADO R ON R.UF = N.UF_REMETENTE",
         "  JOIN TALVO_MAT.ESTADO D ON D.UF = N.UF_DESTINATARIO",
         " WHERE N.UF_REMETENTE = :UF_REMETENTE AND N.UF_DESTINATARIO = :UF_DESTINATARIO",
         " ORDER BY N.ID_NATUREZA_OPERACAO_FRETE"},
        {{"UF_REMETENTE", Variant(UF_Remetente)}, {"UF_DESTINATARIO", Variant(UF_Destinatario)}},
        "Q_NaturezaOperacaoFrete");
    if (!Q_NaturezaOperacaoFrete->IsEmpty()) {
        Edita(F());
        F().FieldByName("CODIGO_NATUREZA_OPERACAO")
            .SetAsVariant(Q_NaturezaOperacaoFrete->FieldByName("CODIGO_NATUREZA_OPERACAO").AsVariant());
    }
}

void TF_Fretes_CTRC_Detalhe::PrecoFreteEnter()
{
    v_old_id_preco_frete = F().FieldByName("ID_PRECO_FRETE").AsVariant();
}

// Returns false only when the code does not exist for the list's company; the field is then
// cleared and gets the focus. A price found sets Valor_Frete, the price type, the captions and, if
// the code changed, the toll, and ends with a new total.
bool TF_Fretes_CTRC_Detalhe::PrecoFreteExit()
{
    Dataset& f = F();
    const Variant preco = f.FieldByName("ID_PRECO_FRETE").AsVariant();
    // The mark is taken and cleared before any return, so a first leave with an empty price uses
    // it up as well.
    const bool primeira = InicForm;
    InicForm = false;
    if (Vazio(preco) || preco.AsFloat() == 0) {
        // Without a table price Valor_Frete is 0, which stops ValorFreteEnter from proposing an
        // amount, and the freight value is then typed by hand.
        Valor_Frete = 0;
        return true;
    }
    // The company is part of the search, so a code that exists only for another company counts as
    // invalid.
    auto p = Consulta({"SELECT VALOR_FRETE, NVL(VALOR_PEDAGIO, 0) VALOR_PEDAGIO, COMPLEMENTO_CIDADE, TIPO_FRETE",
                       "  FROM TALVO_PEC.PRECO_FRETE",
                       " WHERE ID_PRECO_FRETE = :ID_PRECO_FRETE AND CODIGO_EMPRESA = :CODIGO_EMPRESA"},
                      {{"ID_PRECO_FRETE", preco}, {"CODIGO_EMPRESA", Variant(lista_.Empresa())}}, "Q_PrecoFrete");
    if (p->IsEmpty()) {
        MessageDlg("Código preço frete inválido", MsgDlgType::Error, mbOK);
        FocaCampo("ID_PRECO_FRETE");
        Edita(f);
        f.FieldByName("ID_PRECO_FRETE").Clear();
        return false;
    }
    Valor_Frete = p->FieldByName("VALOR_FRETE").AsFloat();
    lblDescricaoPreco->Caption = p->FieldByName("COMPLEMENTO_CIDADE").AsString();
    // The price decides the freight type. The radio group is not bound to the column, so it has to
    // be told of the change.
    if (Texto(f.FieldByName("TIPO_PRECO").AsVariant()) != Texto(p->FieldByName("TIPO_FRETE").AsVariant())) {
        Edita(f);
        f.FieldByName("TIPO_PRECO").SetAsVariant(p->FieldByName("TIPO_FRETE").AsVariant());
        SincronizaRadios();
    }
    // The first leave only shows the price; a price changed later brings its toll.
    if (!primeira && Texto(preco) != Texto(v_old_id_preco_frete)) {
        Edita(f);
        f.FieldByName("VALOR_PEDAGIO").SetAsFloat(p->FieldByName("VALOR_PEDAGIO").AsFloat());
    }
    lblValorTonelada->Caption = platform::text::FormatFloat("###,##0.00", Valor_Frete);
    // Entering the freight value lets ValorFreteEnter work out the amount from the new price, so
    // the focus moves before the sum is taken.
    FocaCampo("VALOR_SUBTOTAL");
    Calcula_Total();
    return true;
}

// Proposes the freight from weight and price: 25500 kg at 100.00 per ton gives 2550.00. If either
// is zero nothing is written, and an amount typed by hand stays.
void TF_Fretes_CTRC_Detalhe::ValorFreteEnter()
{
    Dataset& f = F();
    const double peso = f.FieldByName("PESO_FRETE").AsFloat();
    if (Valor_Frete > 0 && peso > 0) {
        Edita(f);
        f.FieldByName("VALOR_SUBTOTAL").SetAsFloat(U_Fretes_CTRC::ValorFrete(peso, Valor_Frete));
    }
}

// The ICMS follows the base whenever the base is computed again.
void TF_Fretes_CTRC_Detalhe::Calcula_Total()
{
    Dataset& f = F();
    if (!f.Active())
        return;
    using platform::text::ToCents;
    auto valor = [&f](const char* c) { return f.FieldByName(c).AsFloat(); };
    // The amounts add in cents.
    std::int64_t centavos = 0;
    // Summing whole cents avoids the small errors of adding decimals as doubles. A freight of
    // 900.00 and a toll of 100.00 add up as 90000 + 10000 = 100000 cents, a base of 1000.00.
    for (const char* parcela : {"VALOR_SUBTOTAL", "VALOR_SEC_CAT", "VALOR_DESPESAS", "VALOR_PEDAGIO", "VALOR_OUTROS"})
        centavos += ToCents(valor(parcela));
    const double base = platform::text::FromCents(centavos);
    // From here on the bill is in edit, even when the amounts come out as they were.
    Edita(f);
    f.FieldByName("BASE_CALCULO").SetAsFloat(base);
    // At a rate of 12, a base of 1000.00 gives an ICMS of 120.00. With a rate of 0 the column
    // keeps what it holds.
    if (valor("ALIQUOTA") != 0)
        f.FieldByName("VALOR_ICMS").SetAsFloat(base * valor("ALIQUOTA") / 100);
    const auto& parametros = lista_.Q_Parametros;
    // While the parameters are closed or empty, the tax counts as not charged to the customer and
    // stays out of the total.
    const bool tomador = parametros.Active() && !parametros.IsEmpty() &&
                         parametros.FieldByName("ICMS_PAGO_TOMADOR").AsFloat() != 0;
    // With the example above, the total is 1120.00 when ICMS_PAGO_TOMADOR is set and 1000.00
    // otherwise. The tax is read back from the column, so an amount typed there under a rate of 0
    // is added as well.
    f.FieldByName("VALOR_TOTAL").SetAsFloat(platform::text::FromCents(centavos + (tomador ? ToCents(valor("VALOR_ICMS")) : 0)));
}

// Uses the formula of Calcula_Total on the base as it stands: 1500.00 at 12 gives 180.00. The
// total is not touched here; it takes in the new tax on the next Calcula_Total, for instance when
// VALOR_TOTAL is entered.
void TF_Fretes_CTRC_Detalhe::AliquotaExit()
{
    Dataset& f = F();
    const double base = f.FieldByName("BASE_CALCULO").AsFloat();
    const double aliquota = f.FieldByName("ALIQUOTA").AsFloat();
    if (base != 0 && aliquota != 0) {
        Edita(f);
        f.FieldByName("VALOR_ICMS").SetAsFloat(base * aliquota / 100);
    }
}

// Opens or locks the four edits for brand and plates and shows the state in their colour; despite
// its name it handles no buttons.
void TF_Fretes_CTRC_Detalhe::HabilitaBotoesVeiculo(bool Habilita)
{
    for (const char* c : {"MARCA_VEICULO", "PLACA", "UF_PLACA_V", "PLACA_CARRETA"}) {
        Campos.at(c)->Enabled = Habilita;
        Campos.at(c)->Color = Habilita ? clWindow : clInactiveBorder;
    }
    // The plate's city stays open in both cases, because VeiculoExit does not bring it from the
    // vehicle register and the user has to supply it.
    Campos.at("ID_CIDADE_PLACA")->Enabled = true;
}

// Has three outcomes. Without a code the brand and plates are open for typing; an unknown code
// brings a message, the same open fields and the focus back; a known one copies the register's
// data to the bill and locks them.
void TF_Fretes_CTRC_Detalhe::VeiculoExit()
{
    Dataset& f = F();
    const Variant codigo = f.FieldByName("CODIGO_VEICULO").AsVariant();
    if (Vazio(codigo)) {
        HabilitaBotoesVeiculo(true);
        return;
    }
    // The description doubles as the test of existence: an empty one means the vehicle is not
    // registered. Its 30 characters match the cut made in the vehicle search.
    const std::string descricao = Texto(U_TALVO::PrimeiroValor(
        {"SELECT SUBSTR(TALVO_FRO.DESCRICAO_EQUIPAMENTO(:CODIGO), 1, 30) FROM DUAL"}, {{"CODIGO", codigo}}));
    if (descricao.empty()) {
        MessageDlg("O veículo informado não existe cadastrado no módulo patrimonial!", MsgDlgType::Error, mbOK);
        HabilitaBotoesVeiculo(true);
        FocaCampo("CODIGO_VEICULO");
        return;
    }
    Edita(f);
    f.FieldByName("DESCRICAO_VEICULO").SetAsString(descricao);
    lblDescricaoVeiculo->Caption = descricao;
    auto v = Consulta({"SELECT SUBSTR(M.DESCRICAO, 1, 15) MARCA, E.NUMERO_PLACA, E.UF_PLACA, E.PLACA_CARRETA",
                       "  FROM TALVO_FRO.EQUIPAMENTO E",
                       "  JOIN TALVO_FRO.MARCA M ON M.CODIGO_MARCA = E.CODIGO_MARCA",
                       " WHERE E.CODIGO_EQUIPAMENTO = :CODIGO"},
                      {{"CODIGO", codigo}});
    if (!v->IsEmpty()) {
        Edita(f);
        f.FieldByName("MARCA_VEICULO").SetAsVariant(v->FieldByName("MARCA").AsVariant());
        f.FieldByName("PLACA").SetAsVariant(v->FieldByName("NUMERO_PLACA").AsVariant());
        f.FieldByName("UF_PLACA_V").SetAsVariant(v->FieldByName("UF_PLACA").AsVariant());
        f.FieldByName("PLACA_CARRETA").SetAsVariant(v->FieldByName("PLACA_CARRETA").AsVariant());
    }
    // Data taken from the register is not to be typed over. The focus goes on to the plate's city,
    // the one detail still to be filled in.
    HabilitaBotoesVeiculo(false);
    FocaCampo("ID_CIDADE_PLACA");
}

// An empty state is accepted, since the plate is optional here. One that is not in ESTADO gives a
// message, the focus back and false.
bool TF_Fretes_CTRC_Detalhe::UFPlacaExit()
{
    const std::string uf = F().FieldByName("UF_PLACA_V").AsString();
    if (uf.empty())
        return true;
    if (U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_MAT.ESTADO WHERE UF = :UF"}, {{"UF", Variant(uf)}}).IsNull()) {
        MessageDlg("Unidade de Federação não localizada! Verifique se foi informada corretamente.", MsgDlgType::Information,
                   mbOK);
        FocaCampo("UF_PLACA_V");
        return false;
    }
    return true;
}

// The name the code's lookup gives, written to the bill's name column when it differs.
void TF_Fretes_CTRC_Detalhe::GravaNome(const char* Coluna, const std::string& SQL, const char* Codigo)
{
    Dataset& f = F();
    const Variant nome = U_TALVO::PrimeiroValor({SQL}, {{"CODIGO", f.FieldByName(Codigo).AsVariant()}});
    // Writing only a different name keeps a bill out of edit when the user merely passes through
    // the field. Null and empty count as the same name.
    if (Texto(nome) == Texto(f.FieldByName(Coluna).AsVariant()))
        return;
    Edita(f);
    // An unknown code gives a null name, which replaces the previous one, so the bill does not
    // keep a name belonging to another code.
    f.FieldByName(Coluna).SetValue(nome);
}

// The text beside the code is bound to the name column, so writing the column is enough to show
// it; MotoristaExit works the same way.
void TF_Fretes_CTRC_Detalhe::TransportadoraExit()
{
    GravaNome("RAZAO_SOCIAL_TRANSPORTADORA",
              "SELECT RAZAO_SOCIAL FROM TALVO_VEN.TRANSPORTADORA WHERE SEQUENCIAL_TRANSPORTADORA = :CODIGO",
              "TRANSPORTADORA");
}

void TF_Fretes_CTRC_Detalhe::MotoristaExit()
{
    GravaNome("NOME_MOTORISTA", "SELECT NOME FROM TALVO_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = :CODIGO",
              "CODIGO_MOTORISTA");
}

// Opens the reduction rate only for tax situations that have a reduction type. NVL turns a missing
// type into 0, so a null result means the code itself was not found; both cases close the field.
// The rate already on the bill is not changed.
void TF_Fretes_CTRC_Detalhe::SituacaoTributariaExit()
{
    const Variant reducao = U_TALVO::PrimeiroValor(
        {"SELECT NVL(CODIGO_TIPO_REDUCAO, 0) FROM TALVO_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = :CODIGO"},
        {{"CODIGO", F().FieldByName("SITUACAO_TRIBUTACAO_ICMS").AsVariant()}});
    const bool ativa = !reducao.IsNull() && reducao.AsFloat() != 0;
    Campos.at("ALIQUOTA_REDUCAO")->Enabled = ativa;
    Campos.at("ALIQUOTA_REDUCAO")->Color = ativa ? clWindow : clMenu;
}

// The return date takes over the issue date only while it is empty. A later change of the issue
// date does not move a return date already set.
void TF_Fretes_CTRC_Detalhe::DataEmissaoExit()
{
    Dataset& f = F();
    if (f.FieldByName("DATA_RETORNO").IsNull() && !f.FieldByName("DATA_EMISSAO").IsNull()) {
        Edita(f);
        f.FieldByName("DATA_RETORNO").SetAsVariant(f.FieldByName("DATA_EMISSAO").AsVariant());
    }
}

void TF_Fretes_CTRC_Detalhe::ObservacaoPadraoClick()
{
    Dataset& f = F();
    const std::string atual = f.FieldByName("OBSERVACAO").AsString();
    // The limit applies to the text already there: 92 characters still pass, 93 are refused.
    // Characters are counted and not bytes, so "ação" counts as 4 although it takes 6 bytes in
    // UTF-8.
    if (platform::text::Utf8Length(atual) > 92) {
        MessageDlg("Não há espaço suficiente para colar a Observação padrão!!!", MsgDlgType::Information, mbOK);
        return;
    }
    const auto& p = lista_.Q_Parametros;
    const std::string padrao = p.Active() && !p.IsEmpty() ? p.FieldByName("OBSERVACAO_CTRC").AsString() : "";
    Edita(f);
    // Text already typed is kept, and the standard one follows on a new line.
    f.FieldByName("OBSERVACAO").SetAsString(atual.empty() ? padrao : atual + "\r\n" + padrao);
}

// Appends the transport condition for the products of the note in NOTA_SAIDA_TRANSPORTADA_V. The
// query admits just the two descriptions TextoConservacao knows and trims them, because that
// function compares exactly.
void TF_Fretes_CTRC_Detalhe::ConservacaoClick()
{
    Dataset& f = F();
    auto q = Consulta({"SELECT DISTINCT TRIM(T.DESCRICAO) DESCRICAO",
                       "  FROM TALVO_MAT.NOTA_SAIDA N",
                       "  JOIN TALVO_VEN.ITEM_SAIDA_PRODUTO I ON I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA",
                       "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
                       "  JOIN TALVO_VEN.TIPO_CONSERVACAO T ON T.ID_TIPO_CONSERVACAO = P.ID_TIPO_CONSERVACAO",
                       " WHERE N.NOTA_SAIDA = :NOTA_SAIDA AND TRIM(T.DESCRICAO) IN ('RESFRIADO', 'CONGELADO')",
                       " ORDER BY 1"},
                      {{"NOTA_SAIDA", f.FieldByName("NOTA_SAIDA_TRANSPORTADA_V").AsVariant()}},
                      "Q_ProdutosTransportados");
    // A null NOTA_PROPRIA is passed as 0, which counts as not an own note and so gives no text.
    const std::string linha = U_Fretes_CTRC_Detalhe::TextoConservacao(
        !q->IsEmpty(), q->IsEmpty() ? "" : q->FieldByName("DESCRICAO").AsString(),
        f.FieldByName("NOTA_PROPRIA").IsNull() ? 0 : f.FieldByName("NOTA_PROPRIA").AsInteger());
    const std::string atual = f.FieldByName("OBSERVACAO").AsString();
    Edita(f);
    f.FieldByName("OBSERVACAO").SetAsString(atual.empty() ? linha : atual + "\r\n" + linha);
}

// A bill never saved is saved first, so that its notes have a key to hang on.
void TF_Fretes_CTRC_Detalhe::B_AdicionaClick()
{
    if (C_DetailGrid2::EmEdicao(&lista_.Q_Fretes)) {
        Grava();
        // Puts the saved bill back into edit, so the user can go on changing it after the note is
        // added.
        lista_.Q_Fretes.Edit();
    }
    DialogoNota->NovoRegistro(Q_FreteCTRCNota);
    // Reopening rereads the notes from the database, so the grid shows what was stored whether the
    // note was confirmed or given up.
    AbreNotas();
}

// Without a note there is no current row to change, so an empty grid ends the action. The same
// test guards the deletion below.
void TF_Fretes_CTRC_Detalhe::B_AlteraClick()
{
    if (Q_FreteCTRCNota.IsEmpty())
        return;
    DialogoNota->AlteraRegistro(Q_FreteCTRCNota);
    AbreNotas();
}

// The dialog is handed the query standing on the chosen note and carries out the deletion. The
// reload afterwards brings the grid back in line with the table.
void TF_Fretes_CTRC_Detalhe::B_ExcluiClick()
{
    if (Q_FreteCTRCNota.IsEmpty())
        return;
    DialogoNota->ExcluiRegistro(Q_FreteCTRCNota);
    AbreNotas();
}
