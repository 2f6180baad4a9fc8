/*
 * Handles the action buttons of the billing console and supplies checks used when a manifest is
 * put together and released. CriaAcoes builds the late buttons and wires the handlers, so it must
 * run before a click can reach them. A typical handler counts the ticked rows, refuses through
 * Recusa, collects their keys with Marcados, writes them to TALVO.CLAUSULA_IN under a numeric key
 * and opens a window that is told no more than that the list is ready. Each list is cleared before
 * it is refilled, because rows of the previous action would otherwise join the new one. Windows
 * that may be absent from an installation are reached through function hooks tested by Instalado.
 */
#include "billing/U_Faturamento_Acoes.h"

#include "billing/U_Faturamento.h"
#include "billing/U_Faturamento_Agrupar_Romaneios.h"
#include "billing/U_Faturamento_Consultas.h"
#include "billing/U_Faturamento_Detalhe.h"
#include "billing/U_Faturamento_Detalhe_Romaneio.h"
#include "billing/U_Faturamento_Impressao_Parametros.h"
#include "billing/U_Impressao_Boleto.h"
#include "billing/U_Impressao_Duplicata.h"
#include "integrations/U_MonitoramentoViagem.h"
#include "billing/U_nota_faturada.h"
#include "core/U_Login_Confirmacao.h"
#include "integrations/U_ExpedicaoNovoConsultaClienteSefaz.h"
#include "core/U_ImpressaoExportacoes.h"
#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"

#include <optional>
#include <stdexcept>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::Query;
using platform::text::Variant;
using U_Faturamento_Acoes::Recusa;

namespace {

// The console's search timer is off while a window is open; it returns only with automatic search on.
class TimerPausado {
public:
    // Religa is decided by the caller before the window opens, so a change of the automatic search
    // setting while the window is up does not alter what the destructor does.
    TimerPausado(Timer& Temporizador, bool Religa) : timer_(Temporizador), religa_(Religa) { timer_.SetEnabled(false); }
    // Runs on every way out of the scope, including the exception a refusal raises, so a handler
    // cannot leave the search stopped by returning early.
    ~TimerPausado() { timer_.SetEnabled(religa_); }
    // Copying is barred because the first copy to be destroyed would switch the timer on while the
    // other still counts on it being off.
    TimerPausado(const TimerPausado&) = delete;
    TimerPausado& operator=(const TimerPausado&) = delete;

private:
    // Held by reference, so the timer's form has to outlive the pause; the handlers meet this by
    // keeping the pause as a local.
    Timer& timer_;
    bool religa_;
};

// Tests a hook before it is called and hands back the same object, so the call can be written
// straight after it. An unset hook becomes a logic_error naming the window instead of a failed
// call.
template <class Gancho> const Gancho& Instalado(const Gancho& Funcao, const char* Janela)
{
    if (!Funcao)
        throw std::logic_error(std::string("A janela \"") + Janela + "\" não faz parte desta instalação.");
    return Funcao;
}

// The notes 'G' and 'I' of the manifest range the print-parameter dialog asks for, by manifest and
// note; none when the dialog is left without OK.
TF_Faturamento_Impressao_Parametros& DialogoImpressao()
{
    // The global holds a more general form type, so the cast covers two cases at once: no dialog
    // created, or one of another class. Both end in the logic_error below.
    auto* parametros = dynamic_cast<TF_Faturamento_Impressao_Parametros*>(F_Faturamento_Impressao_Parametros.get());
    if (!parametros)
        throw std::logic_error("A janela \"Impressão\" não faz parte desta instalação.");
    return *parametros;
}

// The two kinds of nothing differ: nullopt means the user left the dialog and callers return
// silently, while an empty vector means the range holds no printable note and callers show a
// message.
std::optional<std::vector<double>> NotasDaFaixa(bool ControlesBoleto = false)
{
    TF_Faturamento_Impressao_Parametros* parametros = &DialogoImpressao();
    // Set on each call, since the dialog is shared and would otherwise keep the boleto controls as
    // the previous caller left them.
    parametros->MostraControlesBoleto(ControlesBoleto);
    if (parametros->ShowModal() != mrOk)
        return std::nullopt;
    Query notas("Q_NotasFaixa", "Data_Base");
    for (const char* linha : {
             "SELECT NS.SEQUENCIAL_NOTA_SAIDA ",
             "  FROM TALVO_MAT.NOTA_SAIDA NS ",
             " WHERE NS.SITUACAO IN ('G', 'I') ",
             "   AND NS.SEQUENCIAL_ROMANEIO BETWEEN :ROMANEIO_INICIAL AND :ROMANEIO_FINAL ",
             " ORDER BY NS.SEQUENCIAL_ROMANEIO, NS.SEQUENCIAL_NOTA_SAIDA ",
         })
        notas.SQL().Add(linha);
    // BETWEEN includes both ends: 10 to 12 takes the notes of manifests 10, 11 and 12, and 10 to
    // 10 takes one manifest. A first number above the last one finds nothing and gives the empty
    // vector.
    notas.ParamByName("ROMANEIO_INICIAL").SetAsFloat(parametros->Romaneio_Inicial->Value());
    notas.ParamByName("ROMANEIO_FINAL").SetAsFloat(parametros->Romaneio_Final->Value());
    notas.Open();
    std::vector<double> sequenciais;
    for (; !notas.Eof(); notas.Next())
        sequenciais.push_back(notas.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat());
    return sequenciais;
}

// The fiscal-document console's call with the timer paused; the console leaves the panels' manifests
// afterwards, also after an error.
void ChamaEDoc(TF_Faturamento& Console, bool Religa, const std::function<void()>& Chamada)
{
    // Declared before volta and therefore destroyed after it: the panel state is reset first and
    // only then can the timer start a new search.
    const TimerPausado pausa(*Console.Timer1, Religa);
    struct Volta {
        TF_Faturamento& console;
        ~Volta() { console.SetexibindoNotasPaineis(0); }
    } volta{Console};
    Chamada();
}

// A carrier registered with the company's CNPJ, in whose name the company issues its MDF-e.
bool TransportadoraDaEmpresa(double Empresa)
{
    Query consulta("Q_TransportadoraEmpresa", "Data_Base");
    consulta.SQL().Add("SELECT COUNT(*) QUANTIDADE FROM TALVO_VEN.TRANSPORTADORA T, TALVO_FIS.EMPRESA E ");
    consulta.SQL().Add(" WHERE T.CGC = E.CGC AND E.CODIGO_EMPRESA = :CODIGO_EMPRESA ");
    consulta.ParamByName("CODIGO_EMPRESA").SetAsFloat(Empresa);
    consulta.Open();
    // COUNT(*) without grouping returns one row even when nothing matches, so the field can be
    // read without testing for an empty result.
    return consulta.FieldByName("QUANTIDADE").AsInteger() > 0;
}

// Takes over the form: it belongs to the Owned local and is gone when this returns, so the caller
// must not keep the pointer.
void ShowModalELibera(Form* Janela)
{
    const Owned<Form> janela(Janela);
    janela->ShowModal();
}

// Runs one statement or PL/SQL block that returns no rows. Values are bound as floating-point
// numbers, so text or dates need a query of their own; a statement without parameters passes an
// empty list.
void Executa(const std::vector<std::string>& Linhas, const std::vector<std::pair<std::string, double>>& Parametros)
{
    Query bloco("Q_Acao", "Data_Base");
    for (const auto& linha : Linhas)
        bloco.SQL().Add(linha);
    for (const auto& [nome, valor] : Parametros)
        bloco.ParamByName(nome).SetAsFloat(valor);
    bloco.ExecSQL();
}

}

namespace U_Faturamento_Acoes {

// Callers put no return after it and rely on Abort to leave the handler by exception. If it ever
// came back, b_PedidosClick would go on to call front() on an empty vector.
void Recusa(const std::string& Mensagem, MsgDlgType Tipo)
{
    MessageDlg(Mensagem, Tipo, mbOK);
    platform::db::Abort();
}

// Collects the keys before the caller acts on them, so the caller may then move the cursor with
// Locate without disturbing a running loop. Keys come in list order, and a closed list gives an
// empty vector.
std::vector<double> Marcados(Query& Lista, const std::string& Tick, const std::string& Chave)
{
    std::vector<double> marcados;
    if (!Lista.Active())
        return marcados;
    const auto atual = Lista.GetBookmark();
    // Controls stay off until the cursor is back on its row, so the grid does not follow the walk
    // through the records.
    Lista.DisableControls();
    for (Lista.First(); !Lista.Eof(); Lista.Next())
        if (Lista.FieldByName(Tick).AsInteger() == 1)
            marcados.push_back(Lista.FieldByName(Chave).AsFloat());
    // There may be no bookmark to return to, for instance when the list has no current record.
    if (atual)
        Lista.GotoBookmark(atual);
    Lista.EnableControls();
    return marcados;
}

// Counts by master manifest: with manifest 12 under master 10, asking for 10 includes the orders
// of 12, while asking for 12 finds nothing because NVL yields 10 for its rows. A manifest without
// a master is matched by its own number. One item with a weighed, dispatched or to-be-billed
// quantity above zero is enough.
bool RomaneioPossuiItensPesados(double Romaneio)
{
    Query itens("Q_ItensPesados", "Data_Base");
    for (const char* linha : {
             "SELECT COUNT(*) QUANTIDADE ",
             "  FROM TALVO_VEN.ITEM_PEDIDO I, TALVO_VEN.PEDIDO P, TALVO_VEN.ROMANEIO R ",
             " WHERE P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO ",
             "   AND R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO ",
             "   AND NVL(R.SEQUENCIAL_ROMANEIO_MESTRE, R.SEQUENCIAL_ROMANEIO) = :SEQUENCIAL_ROMANEIO ",
             "   AND (NVL(I.QUANTIDADE_PESO, 0) > 0 OR NVL(I.QUANTIDADE_EXPEDIDO, 0) > 0 ",
             "        OR NVL(I.QUANTIDADE_FATURAR, 0) > 0) ",
         })
        itens.SQL().Add(linha);
    itens.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(Romaneio);
    itens.Open();
    return itens.FieldByName("QUANTIDADE").AsInteger() > 0;
}

}

// Needs the form's designed controls in place, as it uses tbsMDFe, ToolBar1 and the Tag of
// b_ordem_entrega. The buttons it creates must exist before their OnClick is set further down.
void TF_Faturamento::CriaAcoes()
{
    btnGerarMDFe = new Button(this, "btnGerarMDFe", tbsMDFe);
    btnGerarMDFe->Caption = "&Gerar MDFe";
    btnGerarMDFe->Left = 360;
    btnGerarMDFe->Top = 370;
    btnGerarMDFe->Width = 100;
    btnGerarMDFe->Height = 25;
    b_eDocMDFe = new Button(this, "b_eDocMDFe", tbsMDFe);
    b_eDocMDFe->Caption = "e&Doc";
    b_eDocMDFe->Left = 464;
    b_eDocMDFe->Top = 370;
    b_eDocMDFe->Width = 100;
    b_eDocMDFe->Height = 25;
    b_imprime_duplicata = CriaBotaoBarra(*this, ToolBar1, "b_imprime_duplicata", "D&uplicatas", "Imprime Duplicatas", 90);
    // The tags continue from the delivery-order button: if that one has 7, duplicates get 8 and
    // boletos 9. The order of these assignments matters, since the second reads the first.
    b_imprime_duplicata->Tag = b_ordem_entrega->Tag + 1;
    b_imprime_boleto = CriaBotaoBarra(*this, ToolBar1, "b_imprime_boleto", "&Boletos", "Imprime Boletos", 90);
    b_imprime_boleto->Tag = b_imprime_duplicata->Tag + 1;
    RDprint = std::make_unique<platform::print::TRDprint>(U_Preview::PrintUiPadrao());
    RDprint->TamanhoQteLinhas = 24;
    RDprint->TamanhoQteColunas = 82;
    RDprint->TamanhoQteLPP = platform::print::Seis;
    RDprint->FonteTamanhoPadrao = platform::print::S12cpp;
    RDprint->UsaGerenciadorImpr = false;
    RDprint->PortaComunicacao = "LPT1";

    // The MDF-e ticks live in the list only, as the manifests' do.
    Q_MDFe.SetCachedUpdates(true);

    // These names double as the copy list of b_AgruparClick, which looks up each one in
    // Q_Romaneio. A field added here must also exist there, or the lookup has nothing to copy.
    for (const char* campo : {"SEQUENCIAL_ROMANEIO", "CODIGO_EMPRESA", "PEDIDOS", "NOTAS_FISCAIS", "SEQUENCIAL_TRANSPORTADORA"})
        Q_AgruparRomaneios.AddField(campo, platform::db::DataType::Float);
    Q_AgruparRomaneios.AddField("DATA_ROMANEIO", platform::db::DataType::DateTime);
    Q_AgruparRomaneios.AddField("PLACA_VEICULO", platform::db::DataType::String, 8);
    Q_AgruparRomaneios.AddField("RAZAO_SOCIAL", platform::db::DataType::String, 100);

    b_frete->OnClick = [this](Component* Sender) { b_freteClick(Sender); };
    b_Pedidos->OnClick = [this](Component* Sender) { b_PedidosClick(Sender); };
    b_eDoc->OnClick = [this](Component* Sender) { b_eDocClick(Sender); };
    b_Agrupar->OnClick = [this](Component* Sender) { b_AgruparClick(Sender); };
    b_Monitoramento->OnClick = [this](Component* Sender) { b_MonitoramentoClick(Sender); };
    b_MultiCTe->OnClick = [this](Component* Sender) { b_MultiCTeClick(Sender); };
    b_distribuir->OnClick = [this](Component* Sender) { b_distribuirClick(Sender); };
    b_ordem_entrega->OnClick = [this](Component* Sender) { b_ordem_entregaClick(Sender); };
    btnGerarMDFe->OnClick = [this](Component* Sender) { btnGerarMDFeClick(Sender); };
    b_eDocMDFe->OnClick = [this](Component* Sender) { b_eDocMDFeClick(Sender); };
    b_imprime_duplicata->OnClick = [this](Component* Sender) { b_imprime_duplicataClick(Sender); };
    b_imprime_boleto->OnClick = [this](Component* Sender) { b_imprime_boletoClick(Sender); };
    Q_ObservacaoFaturamento.AfterOpen = [this](Dataset& D) { Q_ObservacaoFaturamentoAfterOpen(D); };
    // A null field means the event concerns the record as a whole, such as a move to another row;
    // edits of a single field pass by without refreshing the buttons.
    DS_Romaneio.OnDataChange = [this](platform::db::DataSource&, platform::db::Field* Campo) {
        if (!Campo)
            AtualizaBotoesRomaneio();
    };
    cxGrid1DBTableView1->GetColumnByFieldName("SELECAO_EDOC")->Properties.OnChange = [this](CellEditor&) {
        grava_romaneio = false;
    };
}

void TF_Faturamento::Q_ObservacaoFaturamentoAfterOpen(Dataset& DataSet)
{
    // The box is shown only when the query brought a row, so it does not stand empty for a
    // manifest without notes.
    gbObservacoes->Visible = !DataSet.IsEmpty();
}

// The frete flag is up for as long as the closing dialog runs, so code called from it can tell
// freight mode from ordinary billing.
void TF_Faturamento::b_freteClick(Component*)
{
    frete = true;
    grava_romaneio = false;
    // Freight mode ends with the dialog, also after an error.
    struct FimFrete {
        bool& modo;
        ~FimFrete() { modo = false; }
    } fim_frete{frete};
    {
        // The inner block ends the pause before fim_frete clears the mode, and keeps the pause
        // over the query that follows the dialog.
        const TimerPausado pausa(*Timer1, pesquisaAutomatica() == 1);
        U_Faturamento_Detalhe_Romaneio::AbreFechamento(*this);
        // Asked after the dialog closes, because the quantities may have changed in it. The answer
        // enables or disables the button and the menu entry together, so the two stay in step.
        const bool pesados = U_Faturamento_Acoes::RomaneioPossuiItensPesados(
            Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
        b_faturar->Enabled = pesados;
        Faturar1->Enabled = pesados;
    }
}

void TF_Faturamento::b_PedidosClick(Component*)
{
    const int selecionados = ContaRomaneiosSelecionados();
    if (selecionados == 0)
        Recusa("Não foi selecionado um romaneio para exibir os pedidos.");
    if (selecionados > 1)
        Recusa("É permitido selecionar apenas 1 romaneio para exibir os pedidos .");
    // The checks above leave exactly one tick, which is why front() can be taken below.
    const auto marcados = U_Faturamento_Acoes::Marcados(Q_Romaneio, "SELECAO_EDOC", "SEQUENCIAL_ROMANEIO");
    const TimerPausado pausa(*Timer1, pesquisaAutomatica() == 1);
    // Created after the pause and so destroyed before it ends: the window is gone by the time the
    // timer may search again. Its query is opened before ShowModal so the orders are there on
    // first display.
    const Owned<TF_Faturamento_Detalhe> detalhe(Create<TF_Faturamento_Detalhe>(this));
    F_Faturamento_Detalhe = detalhe.get();
    detalhe->Q_Pedidos.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(marcados.front());
    detalhe->Q_Pedidos.Open();
    detalhe->ShowModal();
}

// Sends the ticked manifests, with their children, to the fiscal-document console through list 14,
// then reloads the console's own list because statuses may have changed there.
void TF_Faturamento::b_eDocClick(Component*)
{
    if (ContaRomaneiosSelecionados() == 0)
        Recusa("Selecione um romaneio para continuar.");
    U_TALVO::LimpaClausulaIn(14);
    const auto atual = Q_Romaneio.GetBookmark();
    for (Q_Romaneio.First(); !Q_Romaneio.Eof(); Q_Romaneio.Next()) {
        if (Q_Romaneio.FieldByName("SELECAO_EDOC").AsInteger() != 1)
            continue;
        const std::string tipo = Q_Romaneio.FieldByName("TIPO_ROMANEIO").AsString();
        // One manifest in another state refuses the whole selection. Keys already written to list
        // 14 by then do no harm to the next attempt, which clears the list first.
        if (tipo != "F" && tipo != "I")
            Recusa("Para continuar todos os romaneios selecionados devem estar na situação \"Faturado\" ou \"Autorizado\".");
        U_TALVO::InsereClausulaIn(14, Variant(Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat()));
    }
    if (atual)
        Q_Romaneio.GotoBookmark(atual);
    // The child manifests of the ticked masters, each once.
    Executa({"INSERT INTO TALVO.CLAUSULA_IN (CHAVE, NUMERO) ",
             "SELECT 14, R.SEQUENCIAL_ROMANEIO FROM TALVO_VEN.ROMANEIO R ",
             " WHERE R.SEQUENCIAL_ROMANEIO_MESTRE IN (SELECT C.NUMERO FROM TALVO.CLAUSULA_IN C WHERE C.CHAVE = 14) ",
             "   AND R.SEQUENCIAL_ROMANEIO NOT IN (SELECT C.NUMERO FROM TALVO.CLAUSULA_IN C WHERE C.CHAVE = 14) "},
            {});
    // Left at its defaults unless billing-date control is on; only then do the date, as text, and
    // the chosen company travel to the window.
    ControleDataEDoc controle;
    if (FparametroControleDataFaturamento == 1) {
        controle.vParametroDataFaturamento = 1;
        controle.vDataFaturamento = platform::text::DateToStr(edtDataFaturamentoControle->Date());
        controle.vCodigoEmpresa = static_cast<int>(EmpresaEscolhida());
    }
    ChamaEDoc(*this, pesquisaAutomatica() == 1, [&] { Instalado(GerenciarRomaneioEDoc, "eDoc")(this, controle); });
    if (FparametroControleDataFaturamento == 1)
        AtualizaPainel();
    CalculaEmpresa();
    ReabreRomaneios(0);
}

// Checks that the ticked manifests can become one group, copies them to the in-memory
// Q_AgruparRomaneios and to list 14, and opens the grouping dialog on them. A single failed check
// refuses the whole group before the dialog appears.
void TF_Faturamento::b_AgruparClick(Component*)
{
    if (ContaRomaneiosSelecionados() == 0)
        Recusa("Selecione um romaneio para continuar.");
    if (MessageDlg("Deseja agrupar os romaneios? Esse processo não poderá ser desfeito.", MsgDlgType::Confirmation,
                   mbYesNo) != mrYes)
        return;
    U_TALVO::LimpaClausulaIn(14);
    Q_AgruparRomaneios.Close();
    // Closing and creating the dataset again empties it, so rows of an earlier or refused grouping
    // do not reappear.
    Q_AgruparRomaneios.CreateDataSet();
    // Reads from whichever row is current, so it gives the right manifest only after the Locate in
    // the loop below.
    const auto texto = [this](const char* Campo) { return Q_Romaneio.FieldByName(Campo).AsString(); };
    struct Comparacao {
        const char* campo;
        const char* mensagem;
    };
    const Comparacao iguais[] = {
        {"DATA_ROMANEIO", "Para continuar todos os romaneios selecionados devem ser da mesma \"Data\"."},
        {"DATA_FATURAMENTO", "Para continuar todos os romaneios selecionados devem ser da mesma \"Data Faturamento\"."},
        {"PLACA_VEICULO", "Para continuar todos os romaneios selecionados devem ter a mesma \"Placa\"."},
        {"CODIGO_VEICULO", "Para continuar todos os romaneios selecionados devem ter o mesmo \"Veículo\"."},
        {"SEQUENCIAL_TRANSPORTADORA", "Para continuar todos os romaneios selecionados devem ser a mesma \"Transportadora\"."},
        {"CODIGO_MOTORISTA", "Para continuar todos os romaneios selecionados devem o mesmo \"Motorista\"."},
    };
    // Holds the values of the first ticked manifest in the order of iguais, and later ones are
    // compared with it by position. If the first has plate AAA and the second BBB, index 2 differs
    // and the plate message is shown. The first row is compared with itself and passes.
    std::vector<std::string> referencia;
    for (const double romaneio : U_Faturamento_Acoes::Marcados(Q_Romaneio, "SELECAO_EDOC", "SEQUENCIAL_ROMANEIO")) {
        if (!Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", Variant(romaneio)))
            continue;
        if (referencia.empty())
            for (const auto& c : iguais)
                referencia.push_back(texto(c.campo));
        for (size_t i = 0; i < std::size(iguais); ++i)
            if (texto(iguais[i].campo) != referencia[i])
                Recusa(iguais[i].mensagem);
        if (texto("TIPO_ROMANEIO") != "I")
            Recusa("Para continuar todos os romaneios selecionados devem estar \"Faturados\" e \"Autorizados\".");
        // Trimmed first, so a value made only of blanks counts as no MDF-e.
        if (!platform::text::Trim(texto("ID_MDFE")).empty())
            Recusa("Para continuar nenhum romaneio selecionado pode ter MDF-e relacionado.");
        if (!texto("SEQUENCIAL_ROMANEIO_MESTRE").empty())
            Recusa("Para continuar nenhum romaneio selecionado pode ter \"Romaneio Mestre\".");
        if (texto("RM") == "1")
            Recusa("Para continuar nenhum romaneio selecionado pode ser um \"Romaneio Mestre\".");
        U_TALVO::InsereClausulaIn(14, Variant(romaneio));
        Q_AgruparRomaneios.Append();
        // The target's fields drive the copy, matched by name and moved as variants so that
        // numbers, dates and text keep their type.
        for (int i = 0; i < Q_AgruparRomaneios.Fields().Count(); ++i) {
            auto& campo = Q_AgruparRomaneios.Fields()[i];
            campo.SetAsVariant(Q_Romaneio.FieldByName(campo.FieldName()).AsVariant());
        }
        Q_AgruparRomaneios.Post();
    }
    {
        const TimerPausado pausa(*Timer1, pesquisaAutomatica() == 1);
        const Owned<TF_Faturamento_Agrupar_Romaneios> agrupar(Create<TF_Faturamento_Agrupar_Romaneios>(this, *this));
        F_Faturamento_Agrupar_Romaneios = agrupar.get();
        agrupar->ShowModal();
    }
    ReabreRomaneios(0);
}

// Every ticked manifest must be authorised, but the window is opened for one, the last in list
// order: ticks on 5, 8 and 9 open 9.
void TF_Faturamento::b_MonitoramentoClick(Component*)
{
    if (ContaRomaneiosSelecionados() == 0)
        Recusa("Não foi selecionado um romaneio para realizar o monitoramento.");
    const auto marcados = U_Faturamento_Acoes::Marcados(Q_Romaneio, "SELECAO_EDOC", "SEQUENCIAL_ROMANEIO");
    for (const double romaneio : marcados)
        if (Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", Variant(romaneio)) &&
            Q_Romaneio.FieldByName("TIPO_ROMANEIO").AsString() != "I")
            Recusa("Para continuar todas as NFes devem estar na situação \"Autorizado\".");
    const double romaneio = marcados.back();
    {
        const TimerPausado pausa(*Timer1, pesquisaAutomatica() == 1);
        // Fetched before the update below, so an installation without this window raises its error
        // with the monitoring status still untouched.
        const auto& mostra = Instalado(U_MonitoramentoViagem::MostraJanela, "Monitoramento de Viagem");
        const std::string layout = Q_Parametros.FieldByName("LAYOUT_INTEGRACAO").AsString();
        // Under layout T a status of P goes back to 0 before the window opens; the condition in
        // the WHERE leaves other statuses as they are.
        if (layout == "T")
            Executa({"UPDATE TALVO_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 0 ",
                     " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND STATUS_MONITORAMENTO = 'P' "},
                    {{"SEQUENCIAL_ROMANEIO", romaneio}});
        mostra(static_cast<int>(EmpresaEscolhida()), romaneio, layout == "X");
    }
    // Stands outside the block, so the pause is over when the search is run again to show the new
    // status.
    b_executaClick(B_Localiza);
}

void TF_Faturamento::b_MultiCTeClick(Component*)
{
    const int selecionados = ContaRomaneiosSelecionados();
    if (selecionados == 0)
        Recusa("Não foi selecionado um romaneio para realizar a integração Multi CTe.");
    if (selecionados > 1)
        Recusa("É permitido selecionar apenas 1 romaneio para realizar a integração Multi CTe.");
    const auto marcados = U_Faturamento_Acoes::Marcados(Q_Romaneio, "SELECAO_EDOC", "SEQUENCIAL_ROMANEIO");
    // A manifest that can no longer be located is refused like one in the wrong state, since its
    // status cannot be read.
    if (!Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", Variant(marcados.front())) ||
        Q_Romaneio.FieldByName("TIPO_ROMANEIO").AsString() != "I")
        Recusa("Para continuar todas as NFes devem estar na situação \"Autorizado\".");
    // Read after the Locate, which may have changed the current row and the button states that
    // follow it. A disabled button ends the action without a message.
    if (!b_MultiCTe->Enabled)
        return;
    const TimerPausado pausa(*Timer1, pesquisaAutomatica() == 1);
    Instalado(AbreJanelaMultiCTe, "Multi CTe")(this, marcados.front());
}

// The company parameter picks the window: A the distribution, M the one by weight, anything else
// the ordinary note generation. Only that last one is owned by this form and pauses the search.
void TF_Faturamento::b_distribuirClick(Component*)
{
    const std::string distribuicao = Q_Parametros.FieldByName("DISTRIBUICAO_ZIDOVUVE").AsString();
    if (distribuicao == "A")
        ShowModalELibera(Instalado(CriaDistribuicaoZidovuve, "Distribuição Zidovuve")(&App()));
    else if (distribuicao == "M")
        ShowModalELibera(Instalado(CriaDistribuicaoZidovuvePeso, "Distribuição Zidovuve por Peso")(&App()));
    else {
        const TimerPausado pausa(*Timer1, pesquisaAutomatica() == 1);
        ShowModalELibera(Instalado(CriaGeraNotaSaida, "Gera Nota Fiscal")(this));
    }
}

void TF_Faturamento::b_ordem_entregaClick(Component*)
{
    const TimerPausado pausa(*Timer1, pesquisaAutomatica() == 1);
    const auto notas = NotasDaFaixa();
    if (!notas)
        return;
    // Cleared before the empty test, so a range without notes also leaves list 0 empty.
    U_TALVO::LimpaClausulaIn(0);
    for (const double nota : *notas)
        U_TALVO::InsereClausulaIn(0, Variant(nota));
    if (notas->empty())
        Recusa("Não há ordens de entrega a serem impressas !", MsgDlgType::Information);
    Instalado(ImprimeOrdemCarregamento, "Ordem de Entrega")(this);
}

// Passes the notes on in three forms: list 1, list 0 and the comma-separated text in the
// billed-notes window, which must all hold the same notes.
void TF_Faturamento::b_imprime_duplicataClick(Component*)
{
    auto* notaFaturada = dynamic_cast<TF_Nota_Faturada*>(F_Nota_Faturada.get());
    if (!notaFaturada)
        throw std::logic_error("A janela \"Notas Faturadas\" não faz parte desta instalação.");
    const TimerPausado pausa(*Timer1, pesquisaAutomatica() == 1);
    const auto notas = NotasDaFaixa();
    if (!notas)
        return;
    U_TALVO::LimpaClausulaIn(1);
    U_TALVO::LimpaClausulaIn(0);
    notaFaturada->clausula_in.clear();
    for (const double nota : *notas) {
        U_TALVO::InsereClausulaIn(1, Variant(nota));
        U_TALVO::InsereClausulaIn(0, Variant(nota));
        // The comma goes before each note except the first: notes 101 and 102 give 101,102 with
        // none left at the end.
        notaFaturada->clausula_in += (notaFaturada->clausula_in.empty() ? "" : ",") + platform::text::FloatToStr(nota);
    }
    if (notas->empty())
        Recusa("Não há duplicatas a serem impressas !", MsgDlgType::Information);
    U_Impressao_Duplicata::CompletaChaves();
    notaFaturada->VerificouCondEspeciais = false;
    U_ImpressaoExportacoes::ImprimePorNome(U_ImpressaoExportacoes::Chamador::Duplicata, [&notaFaturada] {
        // The export gets the address of the local pointer, not the form itself, so it has to
        // dereference twice and must finish before this handler returns.
        U_ImpressaoExportacoes::ExecutaExportacao(U_ImpressaoExportacoes::NomeConfigurado("imprime_duplicata"),
                                                  static_cast<void*>(&notaFaturada));
    });
}

// Builds the boleto query for the chosen notes and bank, checks its first row, and then runs the
// print routine configured for that bank.
void TF_Faturamento::b_imprime_boletoClick(Component*)
{
    const TimerPausado pausa(*Timer1, pesquisaAutomatica() == 1);
    const auto notas = NotasDaFaixa(true);
    if (!notas)
        return;
    if (notas->empty())
        Recusa("Não há boletos a serem impressos !", MsgDlgType::Information);
    U_TALVO::LimpaClausulaIn(0);
    for (const double nota : *notas)
        U_TALVO::InsereClausulaIn(0, Variant(nota));
    // The same dialog NotasDaFaixa has just closed: it is hidden, not destroyed, so the first
    // boleto number, bank and base date entered there can still be read.
    const TF_Faturamento_Impressao_Parametros& parametros = DialogoImpressao();
    Q_Impressao_Boleto.Close();
    Q_Impressao_Boleto.SQL().Clear();
    U_Impressao_Boleto::SqlImpressaoBoleto(Q_Impressao_Boleto.SQL());
    // Opens with "and", so the text from SqlImpressaoBoleto must end inside a WHERE clause; the
    // ORDER BY has to stay the last line added.
    Q_Impressao_Boleto.SQL().Add(
        "and nota_saida.sequencial_nota_saida in ( SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0) ");
    Q_Impressao_Boleto.SQL().Add(" order by titulo_receber.numero_titulo ");
    Q_Impressao_Boleto.ParamByName("numero_primeiro_boleto").SetAsFloat(parametros.boleto_1->Value());
    Q_Impressao_Boleto.ParamByName("banco").SetAsFloat(parametros.Banco);
    // With the date field disabled the server's date is used, cut to the day so that no time of
    // day enters the calculation.
    Q_Impressao_Boleto.ParamByName("data_base").SetAsDateTime(
        parametros.DataBase->Enabled ? parametros.DataBase->Date()
                                     : platform::text::DateOf(U_TALVO::DataHoraServidor()));
    Q_Impressao_Boleto.Open();
    if (Q_Impressao_Boleto.IsEmpty())
        Recusa("Não há boletos a serem impressos para este banco!", MsgDlgType::Error);
    if (Q_Impressao_Boleto.FieldByName("SEQUENCIAL_CONTA_CORRENTE").IsNull())
        Recusa("Não existe Conta Corrente cadastrada no título e nenhuma conta default neste banco!", MsgDlgType::Error);
    const Variant exportacao = U_TALVO::RetornaCampo("TALVO_FIN.BANCO", "PROCEDURE_IMPRIME_BOLETO", "CODIGO_BANCO", "",
                                                     Q_Impressao_Boleto.FieldByName("CODIGO_BANCO").AsVariant());
    // Closed only after the bank code has been read from it. The export receives the dataset
    // closed, with its SQL and parameters still set.
    Q_Impressao_Boleto.Close();
    // Typed as the base Dataset because the export is given the address of this pointer; the
    // address of a Query pointer would be a different type. Both locals must live until the print
    // call ends.
    Dataset* dataset = &Q_Impressao_Boleto;
    platform::print::TRDprint* impressora = RDprint.get();
    U_ImpressaoExportacoes::ImprimePorNome(U_ImpressaoExportacoes::Chamador::BoletoBanco, [&] {
        U_ImpressaoExportacoes::ExecutaExportacao(exportacao.IsNull() ? "" : exportacao.AsString(), &dataset,
                                                  &impressora);
    });
}

void TF_Faturamento::btnGerarMDFeClick(Component*)
{
    const int selecionados = ContaMDFeSelecionados();
    if (selecionados == 0)
        Recusa("Não foi selecionado um Romaneio para gerar o MDFe.");
    if (selecionados > 1)
        Recusa("É permitido selecionar apenas 1 romaneio para gerar o MDFe.");
    const auto marcados = U_Faturamento_Acoes::Marcados(Q_MDFe, "SELECAO", "SEQUENCIAL_ROMANEIO");
    if (Q_MDFe.IsEmpty())
        return;
    // Comes before the loop, which reads empresa when it looks for the company's own carrier.
    CalculaEmpresa();
    Q_MDFe.DisableControls();
    try {
        for (const double romaneio : marcados) {
            Q_MDFe.Locate("SEQUENCIAL_ROMANEIO", Variant(romaneio));
            if (!Q_MDFe.FieldByName("ID_MDFE").IsNull())
                Recusa("Para gerar o MDFe o Romaneio deve estar com a situação \"Sem MDFe\".");
            const auto& propria = Q_MDFe.FieldByName("GERAR_CONHECIMENTO_TRANSPORTE");
            // Null and 0 both mean the MDF-e is issued in the name of the manifest's company,
            // which then needs a carrier with its own CNPJ. Any other value skips that lookup.
            if ((propria.IsNull() || propria.AsFloat() == 0) && !TransportadoraDaEmpresa(empresa))
                Recusa("Não é possível gerar o MDFe porque a transportadora \"" +
                       Q_MDFe.FieldByName("CODIGO_TRANSPORTADORA").AsString() + " - " +
                       Q_MDFe.FieldByName("NOME_TRANSPORTADORA").AsString() +
                       "\" está configurada para gerar o MDFe em nome da Empresa do Romaneio e não foi encontrada uma "
                       "transportadora com o mesmo CNPJ cadastrado.");
            Executa({"BEGIN TALVO_FIS.PKG_MDFE.FATURAR_MDFE_ROMANEIO(:SEQUENCIAL_ROMANEIO, 1); END;"},
                    {{"SEQUENCIAL_ROMANEIO", romaneio}});
        }
    } catch (...) {
        Q_MDFe.EnableControls();
        throw;
    }
    Q_MDFe.EnableControls();
    MessageDlg("Operação concluída.", MsgDlgType::Information, mbOK);
    b_executaClick(this);
}

// Unlike the manifest console call, list 16 receives the MDF-e ids and not the manifest numbers,
// which is why a row without an id is refused.
void TF_Faturamento::b_eDocMDFeClick(Component*)
{
    if (ContaMDFeSelecionados() == 0)
        Recusa("Selecione um romaneio para continuar!");
    const auto marcados = U_Faturamento_Acoes::Marcados(Q_MDFe, "SELECAO", "SEQUENCIAL_ROMANEIO");
    U_TALVO::LimpaClausulaIn(16);
    for (const double romaneio : marcados) {
        Q_MDFe.Locate("SEQUENCIAL_ROMANEIO", Variant(romaneio));
        if (Q_MDFe.FieldByName("ID_MDFE").IsNull())
            Recusa("Para continuar todos os romaneios selecionados devem estar com situação diferente de \"Sem MDFe\".");
        U_TALVO::InsereClausulaIn(16, Variant(Q_MDFe.FieldByName("ID_MDFE").AsFloat()));
    }
    Instalado(GerenciarMDFeEDoc, "eDoc")(this);
    SetexibindoNotasPaineis(0);
    if (FparametroControleDataFaturamento == 1)
        AtualizaPainel();
}

namespace U_Faturamento_Acoes {

// Shows the warning itself and returns false, leaving it to the caller to stop. No row at all, as
// for a manifest without orders, counts as uniform.
bool ModalidadeFreteUnica(double Romaneio)
{
    Query q("Q_ModalidadesFrete", "Data_Base");
    q.SQL().SetStrings(U_Faturamento::SQL_ModalidadesFreteRomaneio());
    q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(Romaneio);
    q.Open();
    if (q.RecordCount() <= 1)
        return true;
    MessageBox("Atenção!\rNão podem ser misturados em um mesmo Romaneio pedidos com Modalidades de Frete diferentes. "
               "Verifique!",
               "Atenção", MB_ICONWARNING);
    return false;
}

// Returning normally means the manifest may go on; every refusal leaves through Abort. A blocked
// customer is final, while customers that could not be consulted can be accepted by the user and
// then have to pass validarPedidosSemConsulta.
void LiberaClientesSefaz(Component* Dono, double Romaneio, const std::string& Numero)
{
    const Owned<TF_ExpedicaoNovoConsultaClienteSefaz> consulta(Create<TF_ExpedicaoNovoConsultaClienteSefaz>(Dono));
    // Must run before the fields below are read, as they carry the outcome of this consultation.
    consulta->gerenciaConsultaClienteSefaz(Romaneio);
    if (consulta->bloqueado) {
        MessageDlg("OPERAÇÃO NÃO PERMITIDA! O Romaneio (" + Numero + ") possui Cliente(s) Bloqueado(s). \r" + consulta->sMsg,
                   MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    if (consulta->qtdeNaoConsultado > 0) {
        if (MessageDlg("Existem pedidos que não puderam ser consultados na Sefaz. Deseja Liberar o Romaneio para "
                       "Expedição?",
                       MsgDlgType::Confirmation, mbYesNo) != mrYes)
            platform::db::Abort();
        if (!consulta->validarPedidosSemConsulta())
            platform::db::Abort();
    }
}

// Reverses the loading order of the manifest's orders when the company works by delivery order. It
// is not idempotent: a second run turns the sequence back.
void AplicaOrdemEntrega(double Empresa, const Variant& Romaneio)
{
    const Variant ordemEntrega =
        U_TALVO::RetornaCampo("TALVO_VEN.PARAMETROS", "NVL(UTILIZA_ORDEM_ENTREGA, 0)", "CODIGO_EMPRESA", "", Variant(Empresa));
    // NVL already turns an empty parameter into 0, so null here means the company has no row in
    // the parameters table.
    if (ordemEntrega.IsNull()) {
        MessageDlg("É necessário configurar o tipo da ordem do romaneio \rno programa de parâmetros de vendas. ",
                   MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    if (ordemEntrega.AsInteger() != 1)
        return;
    Query q("Q_Inverte_Ordem", "Data_Base");
    // Orders are read from the highest position down and numbered from 1: positions 1, 2, 3 become
    // 3, 2, 1, and 2, 5, 9 become 3, 2, 1 as well, closing gaps. The cursor keeps the data as it
    // was when opened, so the updates do not disturb the reading order. Oracle sorts nulls first
    // in descending order, so an order without a position gets the lowest number.
    q.SQL().SetStrings({"DECLARE ",
                        "  V_ORDEM NUMBER := 0; ",
                        "BEGIN ",
                        "  FOR REG IN (SELECT SEQUENCIAL_PEDIDO FROM TALVO_VEN.PEDIDO ",
                        "               WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ",
                        "               ORDER BY ORDEM_CARREGAMENTO DESC) LOOP ",
                        "    V_ORDEM := V_ORDEM + 1; ",
                        "    UPDATE TALVO_VEN.PEDIDO SET ORDEM_CARREGAMENTO = V_ORDEM ",
                        "     WHERE SEQUENCIAL_PEDIDO = REG.SEQUENCIAL_PEDIDO; ",
                        "  END LOOP; ",
                        "END; "});
    q.ParamByName("SEQUENCIAL_ROMANEIO").SetValue(Romaneio);
    q.ExecSQL();
}

// Finds the oldest open debt of a customer in one company, or nullopt. A title counts from the day
// after its due date, so one due today does not; an unsettled cheque counts once it has a type 2
// movement with a return reason, whatever its due date. Marca is placed as raw SQL text right
// after SELECT, so it must be valid there.
std::optional<DebitoVencido> DebitoVencidoCliente(double Empresa, double Cliente, const std::string& Marca)
{
    Query q("Q_ClienteInadimplente", "Data_Base");
    q.SQL().SetStrings(
        {"SELECT " + Marca + " X.CODIGO_CLIENTE, X.RAZAO_SOCIAL, X.NUMERO, X.DATA_VENCIMENTO, X.VALOR FROM ( ",
         "SELECT T.CODIGO_CLIENTE, C.RAZAO_SOCIAL, T.NUMERO_TITULO NUMERO, T.DATA_VENCIMENTO, T.VALOR ",
         "  FROM TALVO_FIN.TITULO_RECEBER T ",
         "  JOIN TALVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA ",
         "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE ",
         " WHERE T.CODIGO_CLIENTE = :CODIGO_CLIENTE AND T.CODIGO_EMPRESA_LOCAL = :CODIGO_EMPRESA ",
         "   AND EC.TIPO IN ('CO', 'CA') AND T.DATA_BAIXA IS NULL AND T.DATA_VENCIMENTO < TRUNC(SYSDATE) ",
         "UNION ALL ",
         "SELECT CH.CODIGO_CLIENTE, C.RAZAO_SOCIAL, CH.NUMERO_CHEQUE NUMERO, CH.VENCIMENTO DATA_VENCIMENTO, CH.VALOR ",
         "  FROM TALVO_FIN.CHEQUE_PRE CH ",
         "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = CH.CODIGO_CLIENTE ",
         " WHERE CH.CODIGO_CLIENTE = :CODIGO_CLIENTE AND CH.CODIGO_EMPRESA_LOCAL = :CODIGO_EMPRESA ",
         "   AND CH.DATA_BAIXA IS NULL ",
         "   AND EXISTS (SELECT 1 FROM TALVO_FIN.MOVIMENTO_CHEQUE_PRE M ",
         "                 JOIN TALVO_FIN.MOTIVO_DEVOLUCAO MD ON MD.ID_MOTIVO_DEVOLUCAO = M.ID_MOTIVO_DEVOLUCAO ",
         "                WHERE M.SEQUENCIAL_CHEQUE_PRE = CH.SEQUENCIAL_CHEQUE_PRE AND M.TIPO = 2) ",
         ") X ORDER BY X.DATA_VENCIMENTO"});
    q.ParamByName("CODIGO_CLIENTE").SetAsFloat(Cliente);
    q.ParamByName("CODIGO_EMPRESA").SetAsFloat(Empresa);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    // Only the first row is used, which the ORDER BY makes the one with the earliest due date.
    return DebitoVencido{q.FieldByName("RAZAO_SOCIAL").AsString(), q.FieldByName("DATA_VENCIMENTO").AsDateTime()};
}

// Asks three things in turn: the operator's yes, a login, and that user's permission. Any failure
// returns false without aborting, so the caller decides what happens to the order.
bool ConfirmaClienteInadimplente(Component* Dono, double Cliente, const std::string& Nome,
                                 platform::text::DateTime Vencimento, std::string& Usuario)
{
    const std::string pergunta = "O cliente \"" + platform::text::FloatToStr(Cliente) + " - " + Nome +
                                 "\" possui título vencido desde " + platform::text::DateToStr(Vencimento) +
                                 ". Confirma a inclusão deste pedido no Romaneio?";
    if (MessageBox(pergunta, ".:Aviso:.", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    const Owned<TF_Login_Confirmacao> login(Create<TF_Login_Confirmacao>(Dono));
    login->ShowModal();
    if (!login->conectou)
        return false;
    if (!login->permiteClienteDevRomaneio()) {
        MessageBox("O usuário informado não possue permissão para incluir Cliente Inadimplente na Montagem de Romaneio!",
                   ".:Aviso:.", MB_OK | MB_ICONERROR);
        return false;
    }
    // Written only on success, in upper case, so the caller's variable keeps its old content after
    // a false. The name is that of the user who authorised, who may differ from the one working in
    // the console.
    Usuario = platform::text::UpperCase(login->Usuario->Text());
    return true;
}

}
