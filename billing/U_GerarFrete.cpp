/*
 * Generates freight for the notes selected in the notes window. FormShow fixes the manifest, the
 * notes, the company and the mode, then proposes weights, value, payer and sender; the exit
 * handlers turn typed codes into names and values, and the button sends the result to a database
 * package and opens the freight list. The company parameter calcula_frete_automatico decides which
 * group of fields is shown and where the weight comes from. Lists of keys travel through
 * TALVO.CLAUSULA_IN: key 0 holds the orders for the weight query, key 1 the notes for the package.
 * FormShow has to run first, because the handlers use the company and manifest it stores.
 */
#include "billing/U_GerarFrete.h"

#include "billing/U_DistribuicaoZidovuve.h"
#include "billing/U_Fretes_CTRC.h"
#include "billing/U_nota_faturada.h"
#include "core/C_PesquisaGlobal.h"
#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

using namespace platform::ui;
using namespace U_GerarFrete;
using platform::db::Dataset;
using platform::text::Variant;

ComponentRef<TF_GerarFrete> F_GerarFrete;

namespace U_GerarFrete {

// Reads the selected rows by moving the dataset's own cursor, and doesn't put it back: it ends on
// the last selected note that could be reached. FormShow relies on that when it reads the company.
// With nothing selected the list is empty and the cursor stays where it was.
std::vector<NotaEscolhida> NotasSelecionadas(TF_Nota_Faturada& Notas)
{
    std::vector<NotaEscolhida> escolhidas;
    Dataset& q = Notas.Q_Nota_Fiscal;
    for (const auto marca : Notas.DBGrid1->SelectedRows()) {
        // A bookmark can outlive its row, for example after the notes were queried again; such a
        // selection is dropped.
        if (!q.BookmarkValid(marca))
            continue;
        q.GotoBookmark(marca);
        escolhidas.push_back({q.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat(), q.FieldByName("CODIGO_EMPRESA").AsFloat(),
                              q.FieldByName("SEQUENCIAL_PEDIDO").AsFloat()});
    }
    return escolhidas;
}

// Gives Vazio for blank text and otherwise accepts digits only: " 042 " becomes 42, while "-5" and
// "1.5" throw an error naming the field in Campo. Callers that treat 0 as "no code" pass 0 for
// Vazio, so blank and "0" then mean the same.
double CodigoNumerico(const std::string& Texto, const char* Campo, double Vazio)
{
    const std::string t = platform::text::Trim(Texto);
    if (t.empty())
        return Vazio;
    // This test is needed because stod stops at the first character it can't read and would take
    // "12abc" as 12.
    if (t.find_first_not_of("0123456789") != std::string::npos)
        throw std::runtime_error("'" + t + "' não é um código válido para " + Campo + ".");
    return std::stod(t);
}

// The result is an index into rgQuemPaga: 'E' proposes 0, "Pago"; another value, or none at all,
// proposes 1, "A Pagar". The order of the radio items must stay in step with it.
int QuemPagaProposto(const std::string& FreteRomaneio) { return FreteRomaneio == "E" ? 0 : 1; }

}

namespace {

// Lists just the entities whose type is set up for the logged-in database user (USER). An entity
// can have several relationships that qualify, so DISTINCT keeps it from showing up once for each.
const char* kPesquisaEntidade =
    "SELECT DISTINCT E.ID_ENTIDADE \"Entidade\", E.RAZAO_SOCIAL \"Razão Social\", E.FANTASIA \"Fantasia\","
    " E.CPF_CNPJ \"CPF / CNPJ\" FROM TALVO_VEN.ENTIDADE E"
    " JOIN TALVO_VEN.RELACIONAMENTO_ENTIDADE R ON R.ID_ENTIDADE = E.ID_ENTIDADE"
    " JOIN TALVO_VEN.ITEM_SETUP_ENTIDADE I ON I.CODIGO_TIPO_ENTIDADE = R.CODIGO_TIPO_ENTIDADE"
    " JOIN TALVO_VEN.SETUP_ENTIDADE S ON S.ID_SETUP_ENTIDADE = I.ID_SETUP_ENTIDADE AND S.USERNAME = USER"
    " ORDER BY 2";

// A null SITUACAO counts as 'A'. Without the NVL the comparison with 'I' would be neither true nor
// false and those rows would vanish from the list.
const char* kPesquisaNatureza = "SELECT ID_NATUREZA_CARGA \"Código\", DESCRICAO \"Descrição\" FROM TALVO_PEC.NATUREZA_CARGA"
                                " WHERE NVL(SITUACAO, 'A') <> 'I' ORDER BY 1";

// The numbers are those stored in PRECO_FRETE.TIPO_FRETE, also spelled out in the DECODE of the
// price search. An unknown number gives an empty caption.
const char* DescricaoTipo(int Tipo)
{
    switch (Tipo) {
    case 1: return "CARNE";
    case 2: return "FARINHA";
    case 3: return "SEBO";
    default: return "";
    }
}

// The product part of a gross weight: its packaging and production tare, none for a carcass ('CCO').
const char* kTaraProduto = "CASE WHEN PR.TIPO_CLASSIFICACAO = 'CCO' THEN 0 ELSE"
                           " NVL(PR.EMBALAGEM_INDIVIDUAL, 0) * NVL(PR.QUANTIDADE_EMBALAGEM, 0) + NVL(EM.PESO, 0)"
                           " + NVL(PR.TARA_PRODUCAO, 0) END";

}

// Creates the controls, wires the handlers and sets the query texts; the values come in FormShow.
// Notas is kept as a reference, so the notes window must outlive this one.
TF_GerarFrete::TF_GerarFrete(Component* AOwner, TF_Nota_Faturada& Notas, std::string AName)
    : TF_Single_Form(AOwner, std::move(AName)), notas_(Notas)
{
    Caption = "Gerar Frete";
    b_GerarFrete = CriaBotaoBarra(*this, ToolBar1, "b_GerarFrete", "Gerar Frete", "", 90);
    b_GerarFrete->OnClick = [this](Component*) { b_GerarFreteClick(); };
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
    // With leitura the field only shows a value, so it is also taken out of the tab order.
    auto numero = [this](Control* pai, const char* nome, const char* formato, int esquerda, int topo, bool leitura) {
        auto* n = new NumEdit(this, nome, pai);
        n->DisplayFormat = formato;
        n->ReadOnly = leitura;
        n->TabStop = !leitura;
        U_DistribuicaoZidovuve::Posiciona(n, esquerda, topo, 90, 21);
        return n;
    };
    auto* remetente = new GroupBox(this, "gbRemetente", this);
    remetente->Caption = "Remetente";
    U_DistribuicaoZidovuve::Posiciona(remetente, 8, 40, 560, 56);
    rotulo(remetente, "Label_Entidade", "Entidade", 8, 14, 60);
    edRemetente = edicao(remetente, "edRemetente", 8, 28, 70);
    sbRemetente = new SpeedButton(this, "sbRemetente", remetente);
    sbRemetente->Caption = "...";
    U_DistribuicaoZidovuve::Posiciona(sbRemetente, 80, 28, 23, 21);
    lblNomeRemetente = rotulo(remetente, "lblNomeRemetente", "", 110, 32, 330);
    lblUFRemetente = rotulo(remetente, "lblUFRemetente", "", 450, 32, 30);

    // Shown when the freight is typed, hidden when it is automatic. Its weight, value and carrier
    // fields stay in use while hidden: FormShow fills them and b_GerarFreteClick reads them in
    // both modes.
    gbDigitado = new GroupBox(this, "gbDigitado", this);
    gbDigitado->Caption = "Composição do Frete";
    U_DistribuicaoZidovuve::Posiciona(gbDigitado, 8, 100, 560, 170);
    rgQuemPaga = new RadioGroup(this, "rgQuemPaga", gbDigitado);
    rgQuemPaga->Items = {"Pago", "A Pagar"};
    U_DistribuicaoZidovuve::Posiciona(rgQuemPaga, 8, 16, 100, 56);
    rotulo(gbDigitado, "Label_Preco", "Preço Frete", 116, 16, 80);
    edPrecoFrete = edicao(gbDigitado, "edPrecoFrete", 116, 30, 60);
    lblDescricaoPreco = rotulo(gbDigitado, "lblDescricaoPreco", "", 182, 34, 200);
    lblTipoFrete = rotulo(gbDigitado, "lblTipoFrete", "", 390, 34, 80);
    rotulo(gbDigitado, "Label_ValorTonelada", "Valor / Tonelada", 116, 56, 90);
    edValorTonelada = numero(gbDigitado, "edValorTonelada", "0.00", 116, 70, false);
    rotulo(gbDigitado, "Label_Natureza", "Natureza Carga", 216, 56, 90);
    edNaturezaCarga = edicao(gbDigitado, "edNaturezaCarga", 216, 70, 60);
    lblNaturezaCarga = rotulo(gbDigitado, "lblNaturezaCarga", "", 282, 74, 200);
    rotulo(gbDigitado, "Label_PesoNotas", "Peso Notas", 8, 100, 90);
    edPesoNotas = numero(gbDigitado, "edPesoNotas", "0.000", 8, 114, true);
    rotulo(gbDigitado, "Label_QtdeItens", "Qtde Itens", 104, 100, 90);
    edQtdeItens = numero(gbDigitado, "edQtdeItens", "0.000", 104, 114, true);
    rotulo(gbDigitado, "Label_ConsiderarPeso", "Considerar Peso", 200, 100, 90);
    // Starts with the same weight as the read-only edPesoNotas but can be changed; both go to the
    // package, as considerar_peso and peso_nota.
    edConsiderarPeso = numero(gbDigitado, "edConsiderarPeso", "0.000", 200, 114, false);
    rotulo(gbDigitado, "Label_Transportadora", "Transportadora", 296, 100, 90);
    edTransportadora = edicao(gbDigitado, "edTransportadora", 296, 114, 60);
    lblTransportadora = rotulo(gbDigitado, "lblTransportadora", "", 362, 118, 190);

    gbAutomatico = new GroupBox(this, "gbAutomatico", this);
    gbAutomatico->Caption = "Composição do Frete";
    U_DistribuicaoZidovuve::Posiciona(gbAutomatico, 8, 274, 560, 76);
    rgTipoFrete = new RadioGroup(this, "rgTipoFrete", gbAutomatico);
    rgTipoFrete->Caption = "Tipo Frete";
    // The position is the code less one, since b_GerarFreteClick sends the index plus 1: "Farinha"
    // at index 1 goes out as 2. New items belong at the end.
    rgTipoFrete->Items = {"Carne", "Farinha", "Sebo"};
    U_DistribuicaoZidovuve::Posiciona(rgTipoFrete, 8, 16, 200, 50);
    rotulo(gbAutomatico, "Label_NaturezaAuto", "Natureza Carga", 216, 16, 90);
    edNaturezaCargaAuto = edicao(gbAutomatico, "edNaturezaCargaAuto", 216, 30, 60);
    lblNaturezaCargaAuto = rotulo(gbAutomatico, "lblNaturezaCargaAuto", "", 282, 34, 200);

    auto* observacoes = new GroupBox(this, "gbObservacoes", this);
    observacoes->Caption = "Observações";
    U_DistribuicaoZidovuve::Posiciona(observacoes, 8, 354, 560, 90);
    mmObservacao = new Memo(this, "mmObservacao", observacoes);
    mmObservacao->MaxLength = 200;
    U_DistribuicaoZidovuve::Posiciona(mmObservacao, 8, 16, 480, 66);
    sbObservacaoPadrao = new SpeedButton(this, "sbObservacaoPadrao", observacoes);
    sbObservacaoPadrao->Caption = "Padrão";
    sbObservacaoPadrao->Hint = "Insere Observação Padrão (F8)";
    sbObservacaoPadrao->OnClick = [this](Component*) { ObservacaoPadraoClick(); };
    U_DistribuicaoZidovuve::Posiciona(sbObservacaoPadrao, 494, 16, 60, 25);
    sbObservacaoTransporte = new SpeedButton(this, "sbObservacaoTransporte", observacoes);
    sbObservacaoTransporte->Caption = "Transporte";
    sbObservacaoTransporte->Hint = "Insere Observação de Transporte";
    sbObservacaoTransporte->OnClick = [this](Component*) { ObservacaoTransporteClick(); };
    U_DistribuicaoZidovuve::Posiciona(sbObservacaoTransporte, 494, 46, 60, 25);
    mmObservacao->OnKeyDown = [this](Component*, int& Key, ShiftState) {
        if (Key == VK_F8)
            ObservacaoPadraoClick();
    };

    edRemetente->OnExit = [this](Component*) { RemetenteExit(); };
    edPrecoFrete->OnExit = [this](Component*) { PrecoFreteExit(); };
    edNaturezaCarga->OnExit = [this](Component*) { NaturezaExit(edNaturezaCarga, lblNaturezaCarga); };
    edNaturezaCargaAuto->OnExit = [this](Component*) { NaturezaExit(edNaturezaCargaAuto, lblNaturezaCargaAuto); };
    edTransportadora->OnExit = [this](Component*) { TransportadoraExit(); };
    // Setting a field's text from code doesn't fire OnExit, so each search is given the exit
    // routine to run after a choice.
    Pesquisa(edRemetente, kPesquisaEntidade, 1, [this] { RemetenteExit(); });
    sbRemetente->OnClick = [this](Component*) {
        // The button replays F3 on the field instead of repeating the search. The key has to be a
        // variable because the handler takes it by reference.
        int f3 = VK_F3;
        edRemetente->OnKeyDown(edRemetente, f3, ssNone);
    };
    Pesquisa(edNaturezaCarga, kPesquisaNatureza, 1, [this] { NaturezaExit(edNaturezaCarga, lblNaturezaCarga); });
    Pesquisa(edNaturezaCargaAuto, kPesquisaNatureza, 1,
             [this] { NaturezaExit(edNaturezaCargaAuto, lblNaturezaCargaAuto); });
    // Pesquisa isn't used here because it fixes its SQL when the window is built, and the company
    // is known only from FormShow on. This text is put together at each key press.
    edPrecoFrete->OnKeyDown = [this](Component*, int& Key, ShiftState) {
        if (Key != VK_F3)
            return;
        // The cast to a whole number matters: to_string on the double would write company 3 as
        // 3.000000.
        const Variant escolha = F_PesquisaGlobal2->Open(
            "SELECT ID_PRECO_FRETE \"Código\", COMPLEMENTO_CIDADE \"Descrição\","
            " DECODE(TIPO_FRETE, 1, 'CARNE', 2, 'FARINHA', 3, 'SEBO') \"Tipo Frete\" FROM TALVO_PEC.PRECO_FRETE"
            " WHERE CODIGO_EMPRESA = " + std::to_string(static_cast<long long>(empresa)) +
                " ORDER BY COMPLEMENTO_CIDADE, TIPO_FRETE",
            1, 2, 1, pgWordSearch);
        if (escolha.IsNull())
            return;
        edPrecoFrete->SetText(escolha.AsString());
        PrecoFreteExit();
    };
    // Uses the other search window, whose query is filled from outside. It offers only carriers
    // that accept the subcontracting text; a code typed by hand isn't held to that and is checked
    // later, in ObservacaoTransporteClick.
    edTransportadora->OnKeyDown = [this](Component*, int& Key, ShiftState) {
        if (Key != VK_F3)
            return;
        F_PesquisaGlobal->Query.SQL().Clear();
        F_PesquisaGlobal->Query.SQL().AddStrings(
            {"SELECT RAZAO_SOCIAL \"Razão Social\", SEQUENCIAL_TRANSPORTADORA \"Código\" FROM TALVO_VEN.TRANSPORTADORA",
             " WHERE UPPER(RAZAO_SOCIAL) LIKE :WordSearch AND ACEITA_OBS_SUBCONTRATO = 1", " ORDER BY 1"});
        // The second column, the carrier's code, is what comes back; the first is the name being
        // searched.
        F_PesquisaGlobal->ResultField = 2;
        F_PesquisaGlobal->WordSearch = true;
        Variant escolha;
        F_PesquisaGlobal->Open(escolha);
        if (escolha.IsNull())
            return;
        edTransportadora->SetText(escolha.AsString());
        TransportadoraExit();
    };

    Q_Parametros.SQL().AddStrings({"SELECT CALCULA_FRETE_AUTOMATICO FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    // Weight and quantity of one note, asked once per selected note. Notes in situation 'C' or 'R'
    // contribute nothing.
    Q_Peso.SQL().AddStrings({"SELECT SUM(I.PESO) PESO_NOTA, SUM(I.QUANTIDADE) QTDE_ITENS",
                             "  FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I",
                             "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA",
                             " WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA AND N.SITUACAO NOT IN ('C', 'R')"});
    // Tare per unit, used twice in the query below. With 10 individual packs of 0.1, an outer
    // packaging of 0.5 and a production tare of 0.5 it comes to 2. It is a std::string so that the
    // literals around it can be joined with +.
    const std::string tara = kTaraProduto;
    // An order's gross weight has two parts. Each lot adds its weight plus its recorded
    // TARA_TOTAL, or the product's tare if none is recorded: a lot of 20 with tare 1.5 counts
    // 21.5. Items without lots add their weight plus tare times quantity: 100 with 5 units at tare
    // 2 counts 110. The NOT EXISTS keeps an item with lots out of the second part, or it would
    // count twice. The OVER () totals repeat on each row, so reading the first row is enough.
    Q_FretePedidoAutomatico.SQL().SetStrings(std::vector<std::string>
        {"SELECT X.*, COUNT(*) OVER () QUANTIDADE_PEDIDO, SUM(X.PESO_BRUTO) OVER () PESO_BRUTO_TOTAL,",
         "       SUM(X.VALOR_FRETE) OVER () VALOR_FRETE_TOTAL",
         "  FROM (SELECT R.SEQUENCIAL_TRANSPORTADORA, P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, C.RAZAO_SOCIAL CLIENTE,",
         "               C.CIDADE CIDADE_CLIENTE, C.UF UF_CLIENTE, MAX(NVL(P.VALOR_FRETE, 0)) VALOR_FRETE,",
         "               NVL((SELECT SUM(L.PESO + CASE WHEN PR.TIPO_CLASSIFICACAO = 'CCO' THEN 0",
         "                                             WHEN NVL(LE.TARA_TOTAL, 0) <> 0 THEN LE.TARA_TOTAL",
         "                                             ELSE " + tara + " END)",
         "                      FROM TALVO_VEN.ITEM_PEDIDO_LOTE L",
         "                      LEFT JOIN TALVO_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_PEDIDO_LOTE = L.ID_ITEM_PEDIDO_LOTE",
         "                      LEFT JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO",
         "                      LEFT JOIN TALVO_VEN.EMBALAGEM EM ON EM.ID_EMBALAGEM = PR.ID_EMBALAGEM",
         "                     WHERE L.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO), 0)",
         "             + NVL((SELECT SUM(NVL(I.QUANTIDADE_PESO, 0) + (" + tara + ") * NVL(I.QUANTIDADE_FATURAR, 0))",
         "                      FROM TALVO_VEN.ITEM_PEDIDO I",
         "                      LEFT JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
         "                      LEFT JOIN TALVO_VEN.EMBALAGEM EM ON EM.ID_EMBALAGEM = PR.ID_EMBALAGEM",
         "                     WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO",
         "                       AND NOT EXISTS (SELECT 1 FROM TALVO_VEN.ITEM_PEDIDO_LOTE L",
         "                                        WHERE L.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO",
         "                                          AND L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO)), 0) PESO_BRUTO",
         "          FROM TALVO_VEN.ROMANEIO R",
         "          JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO",
         "          LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE",
         "         WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
         "           AND P.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0)",
         "         GROUP BY R.SEQUENCIAL_TRANSPORTADORA, P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, C.RAZAO_SOCIAL, C.CIDADE,",
         "                  C.UF) X"});
    Q_Observacao.SQL().AddStrings({"SELECT MARCA_VEICULO, PLACA_VEICULO, UF_PLACA FROM TALVO_VEN.ROMANEIO",
                                   " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"});
    // A null permission reads as 0, which is "not accepted".
    Q_Transportadora.SQL().AddStrings({"SELECT RAZAO_SOCIAL, NVL(ACEITA_OBS_SUBCONTRATO, 0) ACEITA_OBS_SUBCONTRATO",
                                       "  FROM TALVO_VEN.TRANSPORTADORA WHERE SEQUENCIAL_TRANSPORTADORA = :CODIGO"});
    Q_Observacao_CTRC.SQL().AddStrings({"SELECT OBSERVACAO_CTRC FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    Width = 580;
    Height = 490;
}

// The controls go first, as their handlers point back to this object and its queries.
TF_GerarFrete::~TF_GerarFrete() { DestroyComponents(); }

// Gives a code field its F3 search, replacing any key handler it had. Resultado is the column of
// the list that is put in the field.
void TF_GerarFrete::Pesquisa(Edit* Codigo, const std::string& SQL, int Resultado, std::function<void()> Saida)
{
    // SQL and Saida are captured by copy because the handler runs long after this call has
    // returned. Codigo is only a pointer, which is enough since the handler belongs to that
    // control.
    Codigo->OnKeyDown = [Codigo, SQL, Resultado, Saida](Component*, int& Key, ShiftState) {
        if (Key != VK_F3)
            return;
        const Variant escolha = F_PesquisaGlobal2->Open(SQL, Resultado, 2, 1, pgWordSearch);
        if (escolha.IsNull())
            return;
        Codigo->SetText(escolha.AsString());
        Saida();
    };
}

void TF_GerarFrete::FormShow(Component* Sender)
{
    TF_Single_Form::FormShow(Sender);
    const auto romaneio = U_nota_faturada::RomaneioAtual();
    sequencial_romaneio = romaneio.sequencial_romaneio;
    frete_romaneio = platform::text::VarToStr(U_TALVO::PrimeiroValor(
        {"SELECT FRETE FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"},
        {{"SEQUENCIAL_ROMANEIO", Variant(sequencial_romaneio)}}));
    // Must come before the next line: it leaves the cursor on the last selected note, and that
    // note's company then serves for the parameters, the prices and the sender.
    escolhidas_ = NotasSelecionadas(notas_);
    empresa = notas_.Q_Nota_Fiscal.FieldByName("CODIGO_EMPRESA").AsFloat();
    Q_Parametros.Close();
    Q_Parametros.ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa);
    Q_Parametros.Open();
    // A company with no parameter row, or with a null in the column, works in typed mode.
    calcula_frete_automatico = Q_Parametros.IsEmpty() || Q_Parametros.FieldByName("CALCULA_FRETE_AUTOMATICO").IsNull()
                                   ? 0
                                   : Q_Parametros.FieldByName("CALCULA_FRETE_AUTOMATICO").AsInteger();
    Q_Parametros.Close();
    rgTipoFrete->SetItemIndex(0);
    double peso = 0, itens = 0;
    // Key 0 is emptied before the loop fills it; orders left there from an earlier showing would
    // otherwise count in the weight.
    if (calcula_frete_automatico != 0)
        U_TALVO::LimpaClausulaIn(0);
    // The item count is needed in both modes, the summed note weight only in typed mode. Two notes
    // of one order put that order in the list twice, which does no harm because the query tests it
    // with IN.
    for (const auto& n : escolhidas_) {
        Q_Peso.Close();
        Q_Peso.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(n.SEQUENCIAL_NOTA_SAIDA);
        Q_Peso.Open();
        itens += Q_Peso.FieldByName("QTDE_ITENS").AsFloat();
        peso += Q_Peso.FieldByName("PESO_NOTA").AsFloat();
        if (calcula_frete_automatico != 0)
            U_TALVO::InsereClausulaIn(0, Variant(n.SEQUENCIAL_PEDIDO));
    }
    Q_Peso.Close();
    edQtdeItens->SetValue(itens);
    if (calcula_frete_automatico != 0) {
        // Opened only after the loop, since the query picks its orders from what was just written
        // under key 0.
        Q_FretePedidoAutomatico.Close();
        Q_FretePedidoAutomatico.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(sequencial_romaneio);
        Q_FretePedidoAutomatico.Open();
        if (!Q_FretePedidoAutomatico.IsEmpty()) {
            edPesoNotas->SetValue(Q_FretePedidoAutomatico.FieldByName("PESO_BRUTO_TOTAL").AsFloat());
            edConsiderarPeso->SetValue(Q_FretePedidoAutomatico.FieldByName("PESO_BRUTO_TOTAL").AsFloat());
            // In automatic mode this field carries the total freight of the orders, not a rate per
            // tonne, although it sits hidden under that label.
            edValorTonelada->SetValue(Q_FretePedidoAutomatico.FieldByName("VALOR_FRETE_TOTAL").AsFloat());
            edTransportadora->SetText(Q_FretePedidoAutomatico.FieldByName("SEQUENCIAL_TRANSPORTADORA").AsString());
            // Run by hand to load the carrier's name and its permission, because SetText doesn't
            // fire OnExit.
            TransportadoraExit();
        }
        Q_FretePedidoAutomatico.Close();
        gbDigitado->Visible = false;
        gbAutomatico->Visible = true;
    } else {
        edPesoNotas->SetValue(peso);
        edConsiderarPeso->SetValue(peso);
        gbDigitado->Visible = true;
        gbAutomatico->Visible = false;
    }
    rgQuemPaga->SetItemIndex(QuemPagaProposto(frete_romaneio));
    // The sender is the entity registered with the company's own tax number. Both numbers pass
    // through the same function before they are compared, and the lowest entity id is taken if
    // several match.
    const Variant remetente = U_TALVO::PrimeiroValor(
        {"SELECT EN.ID_ENTIDADE FROM TALVO_VEN.ENTIDADE EN",
         "  JOIN TALVO_FIS.EMPRESA E ON TALVO.SO_NUMERO(E.CGC) = TALVO.SO_NUMERO(EN.CPF_CNPJ)",
         " WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA ORDER BY EN.ID_ENTIDADE"},
        {{"CODIGO_EMPRESA", Variant(empresa)}});
    // A sender found this way is fixed and can't be edited. If none is found, the field stays open
    // for typing or searching.
    if (!remetente.IsNull()) {
        edRemetente->SetText(remetente.AsString());
        RemetenteExit();
        edRemetente->Enabled = sbRemetente->Enabled = false;
        edRemetente->Color = clMenu;
    }
}

// Only refreshes the name and state shown; an unknown code blanks both labels and isn't refused
// here. Text that isn't a number leaves through the exception of CodigoNumerico.
void TF_GerarFrete::RemetenteExit()
{
    const double codigo = CodigoNumerico(edRemetente->Text(), "a entidade do remetente", 0);
    if (codigo == 0) {
        lblNomeRemetente->Caption = lblUFRemetente->Caption = "";
        return;
    }
    auto e = std::make_unique<platform::db::Query>(nullptr, "", "Data_Base");
    // The left joins keep the name on screen for an entity with no client record, postal code or
    // city; just the state is then blank.
    e->SQL().AddStrings({"SELECT E.NOME, CI.UF FROM TALVO_VEN.ENTIDADE E",
                         "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE",
                         "  LEFT JOIN TALVO_FIN.CEP CEP ON CEP.CEP = C.CEP",
                         "  LEFT JOIN TALVO_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CEP.CODIGO_CIDADE",
                         " WHERE E.ID_ENTIDADE = :ID"});
    e->ParamByName("ID").SetAsFloat(codigo);
    e->Open();
    lblNomeRemetente->Caption = e->IsEmpty() ? "" : e->FieldByName("NOME").AsString();
    lblUFRemetente->Caption = e->IsEmpty() ? "" : e->FieldByName("UF").AsString();
}

// Returns false only when the code doesn't exist for the company. Blank or 0 is a valid "no
// price", which clears the captions and sets the value to 0.
bool TF_GerarFrete::PrecoFreteExit()
{
    const double preco = CodigoNumerico(edPrecoFrete->Text(), "o preço do frete", 0);
    if (preco == 0) {
        lblDescricaoPreco->Caption = lblTipoFrete->Caption = "";
        edValorTonelada->SetValue(0);
        return true;
    }
    auto p = std::make_unique<platform::db::Query>(nullptr, "", "Data_Base");
    // The company is part of the condition, so a price that belongs to another company is treated
    // as invalid.
    p->SQL().AddStrings({"SELECT COMPLEMENTO_CIDADE, TIPO_FRETE, VALOR_FRETE FROM TALVO_PEC.PRECO_FRETE",
                         " WHERE ID_PRECO_FRETE = :ID AND CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    p->ParamByName("ID").SetAsFloat(preco);
    p->ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa);
    p->Open();
    if (p->IsEmpty()) {
        MessageDlg("Código preço frete inválido!", MsgDlgType::Error, mbOK);
        // The field can't take the focus while its group is hidden, hence the question first.
        if (edPrecoFrete->CanFocus())
            edPrecoFrete->SetFocus();
        return false;
    }
    lblDescricaoPreco->Caption = p->FieldByName("COMPLEMENTO_CIDADE").AsString();
    lblTipoFrete->Caption = DescricaoTipo(p->FieldByName("TIPO_FRETE").IsNull() ? 0 : p->FieldByName("TIPO_FRETE").AsInteger());
    // Replaces the value in the field, including one typed by hand; to use a different value, it
    // must be changed after the price code has been left.
    edValorTonelada->SetValue(p->FieldByName("VALOR_FRETE").AsFloat());
    return true;
}

// Serves both cargo fields, the typed and the automatic one, each with its own label. Blank or 0
// clears the description without asking the database.
void TF_GerarFrete::NaturezaExit(Edit* Codigo, Label* Descricao)
{
    const double natureza = CodigoNumerico(Codigo->Text(), "a natureza da carga", 0);
    Descricao->Caption = natureza == 0 ? ""
                                       : platform::text::VarToStr(U_TALVO::PrimeiroValor(
                                             {"SELECT DESCRICAO FROM TALVO_PEC.NATUREZA_CARGA WHERE ID_NATUREZA_CARGA = :ID"},
                                             {{"ID", Variant(natureza)}}));
}

void TF_GerarFrete::TransportadoraExit()
{
    const std::string texto = platform::text::Trim(edTransportadora->Text());
    // Reset before anything else, so a blank, unknown or malformed code can't keep the name and
    // permission of the carrier entered before. ObservacaoTransporteClick depends on both.
    aceita_obs_subcontrato = 0;
    lblTransportadora->Caption = "";
    if (texto.empty() || texto == "0")
        return;
    Q_Transportadora.Close();
    Q_Transportadora.ParamByName("CODIGO").SetAsFloat(CodigoNumerico(texto, "a transportadora", 0));
    Q_Transportadora.Open();
    if (!Q_Transportadora.IsEmpty()) {
        lblTransportadora->Caption = Q_Transportadora.FieldByName("RAZAO_SOCIAL").AsString();
        aceita_obs_subcontrato = Q_Transportadora.FieldByName("ACEITA_OBS_SUBCONTRATO").AsInteger();
    }
    Q_Transportadora.Close();
}

void TF_GerarFrete::ObservacaoPadraoClick()
{
    Q_Observacao_CTRC.Close();
    Q_Observacao_CTRC.ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa);
    Q_Observacao_CTRC.Open();
    const std::string padrao = Q_Observacao_CTRC.IsEmpty() ? "" : Q_Observacao_CTRC.FieldByName("OBSERVACAO_CTRC").AsString();
    Q_Observacao_CTRC.Close();
    // A missing parameter row and a blank text are treated alike: the message appears and the memo
    // is left as it was.
    if (padrao.empty()) {
        MessageDlg("Observação não cadastrada", MsgDlgType::Error, mbOK);
        return;
    }
    // Replaces the whole memo, whereas the transport text is added to its end. To have both, the
    // standard text must be inserted first.
    mmObservacao->SetText(padrao);
}

// Works from the name and permission that TransportadoraExit stored last and doesn't read the
// carrier again. The vehicle data comes from the manifest.
void TF_GerarFrete::ObservacaoTransporteClick()
{
    const std::string texto = platform::text::Trim(edTransportadora->Text());
    if (texto.empty() || texto == "0") {
        MessageDlg("Informe a Transportadora!", MsgDlgType::Warning, mbOK);
        if (edTransportadora->CanFocus())
            edTransportadora->SetFocus();
        return;
    }
    // The flag is also 0 when the code matched no carrier, so an unknown one is turned away here
    // too.
    if (aceita_obs_subcontrato == 0) {
        MessageDlg("Observação não permitida para esta Transportadora! ", MsgDlgType::Information, mbOK);
        if (edTransportadora->CanFocus())
            edTransportadora->SetFocus();
        return;
    }
    Q_Observacao.Close();
    Q_Observacao.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(sequencial_romaneio);
    Q_Observacao.Open();
    // If the manifest isn't found the vehicle details come out blank and the sentence is still
    // written.
    auto campo = [this](const char* c) { return Q_Observacao.IsEmpty() ? std::string() : Q_Observacao.FieldByName(c).AsString(); };
    mmObservacao->SetText(mmObservacao->Text() + "TRANSPORTE SUBCONTRATADO COM " + lblTransportadora->Caption +
                          ", PROPRIETARIA DO VEICULO MARCA " + campo("MARCA_VEICULO") + ", PLACA " +
                          campo("PLACA_VEICULO") + ", UF " + campo("UF_PLACA"));
    Q_Observacao.Close();
}

// Every code is read as a number before the package is called: an empty carrier is no number either.
void TF_GerarFrete::b_GerarFreteClick()
{
    const bool automatico = calcula_frete_automatico != 0;
    // The package call has no parameter for the notes, so their keys are written under key 1
    // beforehand, after clearing what an earlier run left there.
    U_TALVO::LimpaClausulaIn(1);
    for (const auto& n : escolhidas_)
        U_TALVO::InsereClausulaIn(1, Variant(n.SEQUENCIAL_NOTA_SAIDA));
    // Declared outside the try because the call further down needs them. One try covers all the
    // codes, so the first bad one stops the run with its own message.
    double remetente = 0, preco = 0, natureza = 0, transportadora = 0;
    try {
        remetente = CodigoNumerico(edRemetente->Text(), "a entidade do remetente", 0);
        preco = CodigoNumerico(edPrecoFrete->Text(), "o preço do frete", 0);
        // Reads the field of the group that is on screen; the other one may hold nothing.
        natureza = CodigoNumerico((automatico ? edNaturezaCargaAuto : edNaturezaCarga)->Text(), "a natureza da carga", 0);
        // The package takes a number: an empty carrier is no number either.
        if (platform::text::Trim(edTransportadora->Text()).empty())
            throw std::runtime_error("'' não é um código válido para a transportadora.");
        // Only a blank carrier is refused above; a typed "0" passes and is sent as 0.
        transportadora = CodigoNumerico(edTransportadora->Text(), "a transportadora", 0);
    } catch (const std::runtime_error& erro) {
        MessageDlg(erro.what(), MsgDlgType::Error, mbOK);
        // Ends the click here. Going on would call the package with zeros for the codes not yet
        // read.
        platform::db::Abort();
    }
    // The COMMIT sits inside the block, so it is reached only if gerar_frete returns without an
    // error. In automatic mode the price code is sent as 0 and the value carries the orders' total
    // freight; in typed mode the value is the one from the price or the user.
    U_Fretes_CTRC::ExecutaSQL(
        {"BEGIN",
         "  talvo_pec.pkg_frete_ctrc.gerar_frete(:sequencial_romaneio, :id_entidade_remetente, :id_preco_frete,",
         "    :id_natureza_carga, :quem_paga, :observacao, :sequencial_transportadora, :considerar_peso, :valor_frete,",
         "    :peso_nota, :tipo_frete);",
         "  COMMIT;", "END;"},
        {{"sequencial_romaneio", Variant(sequencial_romaneio)},
         {"id_entidade_remetente", Variant(remetente)},
         {"id_preco_frete", Variant(automatico ? 0.0 : preco)},
         {"id_natureza_carga", Variant(natureza)},
         {"quem_paga", Variant(rgQuemPaga->ItemIndex())},
         {"observacao", Variant(mmObservacao->Text())},
         {"sequencial_transportadora", Variant(transportadora)},
         {"considerar_peso", Variant(edConsiderarPeso->Value())},
         {"valor_frete", Variant(edValorTonelada->Value())},
         {"peso_nota", Variant(edPesoNotas->Value())},
         {"tipo_frete", Variant(rgTipoFrete->ItemIndex() + 1)}});
    F_Fretes_CTRC = Create<TF_Fretes_CTRC>(&App(), "F_Fretes_CTRC");
    // Takes over ownership of the list, so it is destroyed even if ShowModal throws.
    Owned<TF_Fretes_CTRC> lista(F_Fretes_CTRC.get());
    lista->ShowModal();
    // Destroys the list before this window closes, instead of waiting for the end of the method.
    lista.reset();
    Close();
}
