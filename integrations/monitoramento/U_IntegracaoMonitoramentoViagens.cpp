/*
 * Runs the trip monitoring window, which sends, resolves or cancels a manifest at the service
 * chosen by the company's layout letter: P, T, X or A. The constructor builds the controls and
 * query texts, FormShow loads the parameters and the manifest, and the main buttons go through
 * ExecutaBotao to an Operacao method. Except for layout A, that method validates the manifest
 * first; it then authenticates and branches by letter. vCodigoEmpresa and vSequencialRomaneio must
 * be set before FormShow, since the queries take their parameters from them. Exceptions from an
 * operation end in ExecutaBotao, which shows and logs them.
 */
#include "integrations/monitoramento/U_IntegracaoMonitoramentoViagens.h"

#include "platform/db/Errors.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

using platform::db::Query;
using namespace platform::ui;
using namespace U_IntegracaoMonitoramentoViagens;

// Both hooks below point this at the window they have just created.
ComponentRef<TF_IntegracaoMonitoramentoViagens> F_IntegracaoMonitoramentoViagens;

namespace {

// The consoles reach the window through the hooks of the monitoring routines.
const bool kGanchosInstalados = [] {
    // Company and manifest are set before ShowModal because FormShow queries by them. From
    // billing, the Resolve button is hidden and Cancela moves from 154 to 81, the place Resolve
    // leaves free.
    U_MonitoramentoViagem::MostraJanela = [](int Empresa, double Romaneio, bool Faturamento) {
        const Owned<TF_IntegracaoMonitoramentoViagens> janela(Create<TF_IntegracaoMonitoramentoViagens>(&App()));
        F_IntegracaoMonitoramentoViagens = janela.get();
        janela->vCodigoEmpresa = Empresa;
        janela->vSequencialRomaneio = Romaneio;
        if (Faturamento) {
            janela->vForm = "Faturamento";
            janela->btnCorrige->Visible = false;
            janela->btnCancela->Left = 81;
        }
        janela->ShowModal();
    };
    // Sends without showing the window: FormShow and the Envia click are called by hand, in this
    // order, since the send needs the layout and API id that FormShow loads. Failures come back as
    // text in the result, taken from the progress memo, because ExecutaBotao catches the
    // operation's exceptions.
    U_MonitoramentoViagem::EnviaViagem = [](Component* Dono, const std::string& Nome, int Empresa, double Romaneio) {
        const Owned<TF_IntegracaoMonitoramentoViagens> janela(Create<TF_IntegracaoMonitoramentoViagens>(Dono, Nome));
        F_IntegracaoMonitoramentoViagens = janela.get();
        janela->vCodigoEmpresa = Empresa;
        janela->vSequencialRomaneio = Romaneio;
        janela->FormShow(janela.get());
        janela->btn_EnviaClick(janela.get());
        return U_MonitoramentoViagem::EnvioViagem{janela->vViagemFaturada, janela->memoRetorno->Text()};
    };
    // The value itself carries nothing; initialising the constant is what runs the lambda and
    // installs the hooks.
    return true;
}();

void Posiciona(Control& C, int Esquerda, int Topo, int Largura, int Altura)
{
    C.Left = Esquerda;
    C.Top = Topo;
    C.Width = Largura;
    C.Height = Altura;
}

const char* const kCaption = "Integração Monioramento de Viagem";

// The layout's API row column of the company's parameters and its caption suffix.
struct LayoutIntegracao {
    // Compared with Layout() in FormShow. A new letter also needs its branches in
    // ValidaParametrizacao and the Operacao methods.
    const char* letra;
    // Has to be one of the columns that Q_Parametros selects, since FormShow reads it by this
    // name.
    const char* colunaApi;
    const char* sufixo;
};
const LayoutIntegracao kLayouts[] = {
    {"P", "ID_API_CARGA_PATHFIND", " - PathFind"},
    {"T", "ID_API_CARGA_TRAFEGUS", " - Trafegus"},
    {"X", "ID_API_RAVEX", " - Ravex"},
    {"A", "ID_API_APISUL", " - ApisulLog"},
};

// Dono serves as both owner and parent, and the static_cast does not check, so it must really be a
// Control. The label is returned so that the caller can go on styling it, as with lblOperacoes.
Label* Titulo(Component* Dono, const char* Nome, const char* Texto, int Esquerda, int Topo)
{
    auto* titulo = new Label(Dono, Nome, static_cast<Control*>(Dono));
    titulo->Caption = Texto;
    Posiciona(*titulo, Esquerda, Topo, 85, 17);
    return titulo;
}

// Operation buttons stay disabled while one of them runs.
class BotoesOcupados {
public:
    // Disables the buttons for the lifetime of the object, so a second click cannot start another
    // operation while one runs.
    explicit BotoesOcupados(std::initializer_list<Button*> Botoes) : botoes_(Botoes)
    {
        for (Button* b : botoes_)
            b->Enabled = false;
    }
    // Runs on a normal return and on an exception alike. It enables the whole list without regard
    // to the state the buttons had before.
    ~BotoesOcupados()
    {
        for (Button* b : botoes_)
            b->Enabled = true;
    }
    // A copy would enable the buttons as soon as it was destroyed, while the operation still ran.
    BotoesOcupados(const BotoesOcupados&) = delete;
    BotoesOcupados& operator=(const BotoesOcupados&) = delete;

private:
    std::vector<Button*> botoes_;
};

}

// The texts and buttons are built from local tables whose first field is a reference to the member
// pointer, so assigning through the table sets the member. The query texts are set here but
// nothing is opened; that waits for FormShow, when company and manifest are known.
TF_IntegracaoMonitoramentoViagens::TF_IntegracaoMonitoramentoViagens(Component* AOwner, std::string AName)
    : TF_Single_Form5(AOwner, std::move(AName))
{
    Caption = kCaption;
    Width = 809;
    Height = 468 + kCaptionHeight;
    Color = clWhite;
    Position = FormPosition::ScreenCenter;
    Titulo(this, "lblRomaneio", "Romaneio:", 12, 36);
    Titulo(this, "lblTransportador", "Transportador:", 12, 60);
    Titulo(this, "lblPlaca", "Placa:", 12, 84);
    const struct {
        DBText*& texto;
        const char* nome;
        const char* campo;
        int esquerda, topo, largura;
    } textos[] = {
        {dbRomaneio, "dbRomaneio", "SEQUENCIAL_ROMANEIO", 100, 36, 200},
        {dbCodTransportador, "dbCodTransportador", "ID_ENTIDADE_MOTORISTA", 100, 60, 80},
        {dbTransportador, "dbTransportador", "NOME", 190, 60, 400},
        {dbPlaca, "dbPlaca", "PLACA_VEICULO", 100, 84, 200},
    };
    for (const auto& t : textos) {
        t.texto = new DBText(this, t.nome, this);
        Posiciona(*t.texto, t.esquerda, t.topo, t.largura, 17);
        t.texto->Font.Bold = true;
        t.texto->Font.Color = clNavy;
        t.texto->SetDataSource(&DS_Romaneio);
        t.texto->SetDataField(t.campo);
    }
    // Created before memoRetorno and mmRequest, which take it as their parent.
    gbProgresso = new GroupBox(this, "gbProgresso", this);
    gbProgresso->Caption = " Progresso ";
    Posiciona(*gbProgresso, 8, 111, 793, 300);
    memoRetorno = new RichEdit(this, "memoRetorno", gbProgresso);
    Posiciona(*memoRetorno, 8, 18, 777, 274);
    memoRetorno->ReadOnly = true;
    memoRetorno->ScrollBars = ScrollStyle::Vertical;
    memoRetorno->OnChange = [this](Component* Sender) { memoRetornoPropertiesChange(Sender); };
    Titulo(this, "lblOperacoes", "Operações", 12, 420)->Font.Bold = true;
    const struct {
        Button*& botao;
        const char* nome;
        const char* caption;
        int esquerda;
        void (TF_IntegracaoMonitoramentoViagens::*clique)(Component*);
    } botoes[] = {
        {btn_Envia, "btn_Envia", "Envia", 8, &TF_IntegracaoMonitoramentoViagens::btn_EnviaClick},
        {btnCorrige, "btnCorrige", "Resolve", 81, &TF_IntegracaoMonitoramentoViagens::btnCorrigeClick},
        {btnCancela, "btnCancela", "Cancela", 154, &TF_IntegracaoMonitoramentoViagens::btnCancelaClick},
    };
    for (const auto& b : botoes) {
        b.botao = new Button(this, b.nome, this);
        b.botao->Caption = b.caption;
        Posiciona(*b.botao, b.esquerda, 438, 70, 25);
        // The method pointer is copied into the handler, because the table it comes from is gone
        // when the constructor returns and clicks arrive later. The same holds for the two button
        // tables further down.
        b.botao->OnClick = [this, clique = b.clique](Component* Sender) { (this->*clique)(Sender); };
    }

    // Every API column named in kLayouts has to be selected here, together with the fields that
    // ValidaParametrizacao checks.
    Q_Parametros.SQL().SetStrings({
        "SELECT LAYOUT_INTEGRACAO, ID_API_CARGA_PATHFIND, ID_API_CARGA_TRAFEGUS, CODIGO_PGR_PADRAO, ID_API_RAVEX, ",
        "       ID_EMPRESA_RAVEX, ID_EMBARCADOR_RAVEX, ID_API_APISUL, CNPJ_EMBARCADOR_APISULLOG, FRETE_PADRAO ",
        "  FROM TALVO_VEN.PARAMETROS ",
        " WHERE CODIGO_EMPRESA = :codigo_empresa ",
    });
    // RECURSO joins URL and STORED_PROCEDURE with nothing between them, so a separating slash has
    // to come from one of the two columns. DATAINICIAL parses PONTEIRO_INTEGRACAO with the mask
    // that CarimbaRecurso writes; text in another form makes TO_DATE fail.
    Q_ParametrosIntegracao.SQL().SetStrings({
        "SELECT A.ID_INTEGRACAO_API, A.NOME INTEGRACAO, TRIM(A.DOMINIO) OPERADOR, TRIM(A.USUARIO) USUARIO, ",
        "       TRIM(A.SENHA) SENHA, TRIM(A.TOKEN) TOKEN, UPPER(R.NOME_RECURSO) NOME_RECURSO, ",
        "       A.URL || R.STORED_PROCEDURE RECURSO, R.ID_INTEGRACAO_RECURSO, TRIM(A.URL) URL, ",
        "       TO_CHAR(TO_DATE(R.PONTEIRO_INTEGRACAO, 'dd/mm/yyyy hh24:mi:ss'), 'dd/mm/yyyy hh24:mi:ss') DATAINICIAL ",
        "  FROM TALVO_MAT.INTEGRACAO_RECURSO R ",
        "  JOIN TALVO_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API ",
        " WHERE UPPER(R.NOME_RECURSO) = UPPER(:nome_recurso) ",
        "   AND A.ID_INTEGRACAO_API = :id_integracao_api ",
    });
    // The token's validity is the one written with the last token received.
    Q_ValidaToken.SQL().SetStrings({
        "SELECT A.NOME INTEGRACAO, UPPER(R.NOME_RECURSO) NOME_RECURSO, TRIM(A.TOKEN) TOKEN, ",
        "       R.PONTEIRO_INTEGRACAO PONTEIRO, A.VALIDADE_TOKEN, R.FREQUENCIA ",
        "  FROM TALVO_MAT.INTEGRACAO_RECURSO R ",
        "  JOIN TALVO_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API ",
        " WHERE UPPER(R.NOME_RECURSO) = UPPER(:nome_recurso) ",
        "   AND A.ID_INTEGRACAO_API = :id_integracao_api ",
    });
    // Gives one row per order of the manifest, with the manifest's own columns repeated. A missing
    // status reads as '0', the value treated as not sent. The order number is padded to 15 digits,
    // so 123 becomes 000000000000123. TIPO_RODADO is translated by the DECODE, '03' to 2 for
    // example, and an unlisted code gives NULL. The driver is joined with LEFT JOIN, so a manifest
    // without one still appears, while one without a known vehicle does not.
    Q_Romaneio.SQL().SetStrings({
        "SELECT NVL(R.ID_VIAGEM_TRAFEGUS, 0) ID_VIAGEM_TRAFEGUS, ",
        "       NVL(P.ROTA_MONITORAMENTO_ID, '0') ROTA_MONITORAMENTO_ID, ",
        "       LPAD(P.SEQUENCIAL_PEDIDO, 15, '0') SEQUENCIAL_PEDIDO, ",
        "       NVL(R.STATUS_MONITORAMENTO, '0') STATUS_MONITORAMENTO, R.SEQUENCIAL_ROMANEIO, ",
        "       DECODE(P.ROTA_MONITORAMENTO_ID, NULL, 1, 0) ROTA_MONITORAMENTO_PENDENTE, ",
        "       R.CODIGO_VEICULO, R.CODIGO_MOTORISTA, REPLACE(R.PLACA_VEICULO, ' ', '') PLACA_VEICULO, ",
        "       DECODE(E.TIPO_RODADO, '00', 1, '03', 2, '01', 3, '04', 5, '05', 6, '02', 7, NULL) TIPO_RODADO, ",
        "       EM.CPF_CNPJ CPF_CNPJ_MOTORISTA, F.NOME, F.ID_ENTIDADE ID_ENTIDADE_MOTORISTA, ",
        "       F.ID_MOTORISTA_TRAFEGUS, R.POLYLINE_ROTEIRIZADOR ",
        "  FROM TALVO_VEN.ROMANEIO R ",
        "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO ",
        "  JOIN TALVO_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO ",
        "  LEFT JOIN TALVO_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA ",
        "  LEFT JOIN TALVO_VEN.ENTIDADE EM ON EM.ID_ENTIDADE = F.ID_ENTIDADE ",
        " WHERE R.CODIGO_EMPRESA = :codigo_empresa ",
        "   AND R.SEQUENCIAL_ROMANEIO = :sequencial_romaneio ",
    });
    // Splits ID_INTEGRACAO_APISUL at the first slash: "1234/2024" gives NUMEROSMP 1234 and ANOSMP
    // 2024. Without a slash NUMEROSMP is NULL and ANOSMP takes the whole text.
    Q_ValidaStatusRomaneio.SQL().SetStrings({
        "SELECT NVL(STATUS_MONITORAMENTO, '0') STATUS_MONITORAMENTO, ",
        "       DECODE(INSTR(ID_INTEGRACAO_APISUL, '/'), 0, NULL, ",
        "              SUBSTR(ID_INTEGRACAO_APISUL, 1, INSTR(ID_INTEGRACAO_APISUL, '/') - 1)) NUMEROSMP, ",
        "       DECODE(INSTR(ID_INTEGRACAO_APISUL, '/'), 0, ID_INTEGRACAO_APISUL, ",
        "              SUBSTR(ID_INTEGRACAO_APISUL, INSTR(ID_INTEGRACAO_APISUL, '/') + 1)) ANOSMP ",
        "  FROM TALVO_VEN.ROMANEIO ",
        " WHERE CODIGO_EMPRESA = :codigo_empresa ",
        "   AND SEQUENCIAL_ROMANEIO = :sequencial_romaneio ",
    });
    // Returns the orders that lack a route id, so a row here is a failure.
    Q_ValidaRotaIdRomaneio.SQL().SetStrings({
        "SELECT P.ROTA_MONITORAMENTO_ID, P.SEQUENCIAL_PEDIDO ",
        "  FROM TALVO_VEN.ROMANEIO R ",
        "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO ",
        " WHERE R.CODIGO_EMPRESA = :codigo_empresa ",
        "   AND R.SEQUENCIAL_ROMANEIO = :sequencial_romaneio ",
        "   AND P.ROTA_MONITORAMENTO_ID IS NULL ",
    });
    // Works the other way round from the query above: it returns the orders that have a POI, so an
    // empty result is the failure and one order with a POI is enough to pass.
    Q_ValidaRotaMonitoramentoPOI.SQL().SetStrings({
        "SELECT P.ROTA_MONITORAMENTO_ID, P.ROTA_MONITORAMENTO_POI ",
        "  FROM TALVO_VEN.ROMANEIO R ",
        "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO ",
        " WHERE R.CODIGO_EMPRESA = :codigo_empresa ",
        "   AND R.SEQUENCIAL_ROMANEIO = :sequencial_romaneio ",
        "   AND P.ROTA_MONITORAMENTO_POI IS NOT NULL ",
        " GROUP BY P.ROTA_MONITORAMENTO_POI, P.ROTA_MONITORAMENTO_ID ",
    });
    PreparaConsultasTrafegus();
    PreparaApisul();
    PreparaConsultasRavex();
    PreparaConsultasCadastroRavex();
    // These buttons stay invisible. The Operacao methods click the three Apisul ones from code, so
    // their handlers must remain attached even though nobody sees them.
    const struct {
        Button*& botao;
        const char* nome;
        const char* caption;
        void (TF_IntegracaoMonitoramentoViagens::*clique)(Component*);
    } ocultos[] = {
        {btnApisulEnvia, "btnApisulEnvia", "Envia Apisul", &TF_IntegracaoMonitoramentoViagens::btnApisulEnviaClick},
        {btnApisulBusca, "btnApisulBusca", "Busca Apisul", &TF_IntegracaoMonitoramentoViagens::btnApisulBuscaClick},
        {btnApisulCancela, "btnApisulCancela", "Cancela Apisul",
         &TF_IntegracaoMonitoramentoViagens::btnApisulCancelaClick},
        {btnEnviaCarga, "btnEnviaCarga", "Envia Carga", &TF_IntegracaoMonitoramentoViagens::btnEnviaCargaClick},
        {btnEnviaPedidos, "btnEnviaPedidos", "Envia Pedidos", &TF_IntegracaoMonitoramentoViagens::btnEnviaPedidosClick},
    };
    for (const auto& b : ocultos) {
        b.botao = new Button(this, b.nome, this);
        b.botao->Caption = b.caption;
        b.botao->Visible = false;
        b.botao->OnClick = [this, clique = b.clique](Component* Sender) { (this->*clique)(Sender); };
    }
    btnApisulEnvia->Font.Color = clBlue;
    btnApisulBusca->Font.Color = clBlue;
    // Hidden until ExibeRoteirizacao swaps them with the three main buttons, which is why both
    // sets share the same row at 438.
    const struct {
        Button*& botao;
        const char* nome;
        const char* caption;
        void (TF_IntegracaoMonitoramentoViagens::*clique)(Component*);
    } roteirizacao[] = {
        {btnProcessaRetorno, "btnProcessaRetorno", "Processa Retorno",
         &TF_IntegracaoMonitoramentoViagens::btnProcessaRetornoClick},
        {btnCancelaRota, "btnCancelaRota", "Cancelar Rotas", &TF_IntegracaoMonitoramentoViagens::btnCancelaRotaClick},
    };
    int esquerda = 8;
    for (const auto& b : roteirizacao) {
        b.botao = new Button(this, b.nome, this);
        b.botao->Caption = b.caption;
        b.botao->Visible = false;
        Posiciona(*b.botao, esquerda, 438, 110, 25);
        // A width of 110 plus a gap of 8, which puts the buttons at 8 and 126.
        esquerda += 118;
        b.botao->OnClick = [this, clique = b.clique](Component* Sender) { (this->*clique)(Sender); };
    }
    mmRequest = new Memo(this, "mmRequest", gbProgresso);
    mmRequest->Align = AlignMode::Bottom;
    mmRequest->Visible = false;
    HTTPRIO = std::make_shared<platform::net::soap::THTTPRIO>();
    // The handler holds the bare window pointer, so this transport may send only while the window
    // exists.
    HTTPRIO->OnBeforeExecute = [this](const std::string& Requisicao) { HTTPRIOBeforeExecute("", Requisicao); };
}

// Q_Parametros is opened before the loop because the layout's API id is read from it. Layout "X",
// for example, takes vIdApi from ID_API_RAVEX and adds " - Ravex" to the caption. A letter outside
// kLayouts leaves both as they were. The manifest is loaded last, since what it opens depends on
// the layout.
void TF_IntegracaoMonitoramentoViagens::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    Q_Parametros.Close();
    Q_Parametros.ParamByName("codigo_empresa").SetAsInteger(vCodigoEmpresa);
    Q_Parametros.Open();
    for (const auto& l : kLayouts)
        if (Layout() == l.letra) {
            vIdApi = Q_Parametros.FieldByName(l.colunaApi).AsInteger();
            Caption = std::string(kCaption) + l.sufixo;
        }
    CarregaDadosRomaneio(vCodigoEmpresa, vSequencialRomaneio);
}

// The two arguments are ignored; AbreDoRomaneio takes company and manifest from the fields.
void TF_IntegracaoMonitoramentoViagens::CarregaDadosRomaneio(double, double)
{
    AbreDoRomaneio(Q_Romaneio);
    if (Layout() == "P") {
        // This layout shows the driver's code in place of the entity id bound by the constructor.
        dbCodTransportador->SetDataField("CODIGO_MOTORISTA");
        dbTransportador->SetDataField("NOME");
    }
    if (Layout() == "T") {
        // Only this layout needs the helpers and the trip data, so the other layouts leave both
        // queries closed.
        AbreDoRomaneio(Q_BuscaAjudanteRomaneio);
        AbreDoRomaneio(Q_InserirViagemTrafegus);
    }
}

// Changes visibility and nothing else; the operation behind each button stays the same.
void TF_IntegracaoMonitoramentoViagens::ExibeRoteirizacao()
{
    for (Button* b : {btn_Envia, btnCorrige, btnCancela})
        b->Visible = false;
    for (Button* b : {btnProcessaRetorno, btnCancelaRota})
        b->Visible = true;
}

void TF_IntegracaoMonitoramentoViagens::btn_EnviaClick(Component*)
{
    ExecutaBotao(*btn_Envia, "Envia", &TF_IntegracaoMonitoramentoViagens::OperacaoEnvia);
}

void TF_IntegracaoMonitoramentoViagens::btnCorrigeClick(Component*)
{
    ExecutaBotao(*btnCorrige, "Resolve", &TF_IntegracaoMonitoramentoViagens::OperacaoResolve);
}

// The question comes before ExecutaBotao, so a refusal disables nothing, clears nothing and logs
// nothing.
void TF_IntegracaoMonitoramentoViagens::btnCancelaClick(Component*)
{
    if (MessageDlg("Atenção! Confirma o cancelamento?!", MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    ExecutaBotao(*btnCancela, "Cancela", &TF_IntegracaoMonitoramentoViagens::OperacaoCancela);
}

// Runs an operation with the buttons blocked and turns an exception into a shown message and a log
// entry, so nothing thrown by the operation reaches the click handler. The operation's returned
// text is not used.
void TF_IntegracaoMonitoramentoViagens::ExecutaBotao(
    Button& Botao, const std::string& Acao,
    std::string (TF_IntegracaoMonitoramentoViagens::*Operacao)(double, const std::string&))
{
    // Lives until the method ends, so the buttons are still blocked while the catch shows and logs
    // a failure. The Apisul buttons are not in the list; the operations click them while this
    // guard is alive.
    const BotoesOcupados ocupados(
        {btn_Envia, btnCorrige, btnCancela, btnProcessaRetorno, btnCancelaRota, btnEnviaCarga, btnEnviaPedidos});
    // ValidaParametrizacao compares this text with "Envia", "Resolve" and "Cancela", so the
    // captions passed by the click handlers must match those words exactly.
    actionButton = Acao;
    // Emptied so that a failure early in this run is not logged with the resource, JSON or
    // identifier of the previous one.
    vRecurso.clear();
    vJsonEnvio.clear();
    vJsonRetorno.clear();
    vIdentificador.clear();
    try {
        (this->*Operacao)(vIdApi, Layout());
    } catch (const std::exception& e) {
        // Both sending buttons get the translated message in red, but the 404 hint applies to
        // btn_Envia alone. Failures of the other buttons keep their own text, in black.
        const bool envia = &Botao == btn_Envia;
        const bool envio = envia || &Botao == btnEnviaCarga;
        vJsonRetorno = e.what();
        if (envio)
            vJsonRetorno = MensagemFalhaEnvio(vJsonRetorno, envia);
        exibirLog(vJsonRetorno, envio ? clRed : clBlack);
        // The name in the query is more exact for the other buttons, but fields can be read only
        // while it is open, hence the Active check and the fallback to vRecurso.
        const std::string recurso = envia || !Q_ParametrosIntegracao.Active()
                                        ? vRecurso
                                        : Q_ParametrosIntegracao.FieldByName("NOME_RECURSO").AsString();
        GravaLogMonitoramento(recurso, INCLUSAO, vIdApi, vStatusCode, Manifesto(), vJsonEnvio, vJsonRetorno,
                              vIdentificador);
    }
}

// The HTTP status of restResponse wins over the exception's text. With status 404, btn_Envia gets
// the URL hint, while btnEnviaCarga keeps the original text; 400 gives the hint to both. When no
// status applies, the standard text of an EAbort becomes an empty message and any other text
// passes through.
std::string TF_IntegracaoMonitoramentoViagens::MensagemFalhaEnvio(const std::string& Erro, bool Com404) const
{
    const long status = restResponse.status;
    if ((Com404 && status == 404) || status == 400)
        return "Falha de Comunicação, verifique a URL no Cadastro de API";
    if (status == 403)
        return "Falha de Comunicação, verifique as regras de Acesso a Internet";
    if (status == 401)
        return "Acesso não Autorizado, verifique as Credenciais no Cadastro de API";
    return platform::text::AnsiSameText(Erro, platform::db::EAbort::kMensagem) ? std::string() : Erro;
}

// Records the failure, shows it in red and raises vErro, which OperacaoEnvia tests again after
// authentication. It does not throw, so the caller has to stop by itself.
void TF_IntegracaoMonitoramentoViagens::FalhaValidacao(const std::string& Recurso, const std::string& Identificador,
                                                       const std::string& Mensagem)
{
    RegistroFalha(999, Recurso, "", Identificador);
    exibirLog(Mensagem, clRed);
    vErro = true;
}

// Closed first so that the query runs again with the current values. The SQL must contain both
// codigo_empresa and sequencial_romaneio; the pairs in Outros are set as text.
void TF_IntegracaoMonitoramentoViagens::AbreDoRomaneio(
    Query& Consulta, std::initializer_list<std::pair<const char*, std::string>> Outros)
{
    Consulta.Close();
    Consulta.ParamByName("codigo_empresa").SetAsInteger(vCodigoEmpresa);
    Consulta.ParamByName("sequencial_romaneio").SetAsFloat(vSequencialRomaneio);
    for (const auto& [nome, valor] : Outros)
        Consulta.ParamByName(nome).SetAsString(valor);
    Consulta.Open();
}

// The checks of the company's parameters and the manifest's status for the pressed button; every
// failing check shows its message, so one press may show several.
bool TF_IntegracaoMonitoramentoViagens::ValidaParametrizacao(double, const std::string& AIntegracao)
{
    // Left open on purpose of the flow: OperacaoResolve and OperacaoCancela read the status from
    // this query after the validation returns.
    AbreDoRomaneio(Q_ValidaStatusRomaneio);
    // The same digit means different things by layout. "0" is not sent; "1" is scheduled for T;
    // "2" is awaiting release for P and sent for T; "3" is released for P and cancelled for T.
    const std::string situacao = Q_ValidaStatusRomaneio.FieldByName("STATUS_MONITORAMENTO").AsString();
    const bool pathFind = AIntegracao == "P";
    const bool trafegus = AIntegracao == "T";
    bool valido = true;
    auto falha = [&](const std::string& Recurso, const std::string& Identificador, const std::string& Mensagem) {
        FalhaValidacao(Recurso, Identificador, Mensagem);
        valido = false;
    };
    // Stays null for a letter without an API column to check here, which skips the first test
    // below.
    const char* const colunaApi = pathFind ? "ID_API_CARGA_PATHFIND"
                                  : trafegus ? "ID_API_CARGA_TRAFEGUS"
                                  : AIntegracao == "X" ? "ID_API_RAVEX"
                                                       : nullptr;
    // Chained with else, so at most one of these three failures is shown; a missing API hides the
    // other two. The checks after the chain stand alone and can add their own messages.
    if (colunaApi && Q_Parametros.FieldByName(colunaApi).AsString().empty())
        falha("Parametrização", "API não encontrada",
              "Atenção, API para comunicação com sistema de monitoramento não parametrizada. Verifique nos "
              "Parâmetros Comerciais, aba Sistema Monitoramento");
    else if (pathFind && situacao != "3" && actionButton == "Cancela")
        falha("Validação Romaneio ", "Viagem não liberada", "Atenção viagem não liberada!");
    else if (trafegus && Q_Parametros.FieldByName("CODIGO_PGR_PADRAO").AsString().empty())
        falha("Parametrização", "Código PGR Padrão não encontrada",
              "Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não parametrizada. Verifique "
              "nos Parâmetros Comerciais, aba Sistema Monitoramento");
    const std::string palavraTrafegus = "Validação Romaneio Trafegus";
    if (trafegus && situacao == "1" && actionButton == "Envia")
        falha(palavraTrafegus, Manifesto(), "Atenção Viagem Agendada, utilize a opção resolve!");
    if (trafegus && situacao == "3" && actionButton == "Cancela")
        falha(palavraTrafegus, Manifesto(), "Atenção, Viagem Cancelada");
    // For this layout the API column is the sole requirement; the manifest's status blocks none of
    // its operations here.
    if (AIntegracao == "X")
        return valido;

    const std::string palavra = pathFind ? "Validação Romaneio Pathfind" : trafegus ? palavraTrafegus : vRecurso;
    // Other layouts keep the record of these checks without a message or a failure.
    auto falhaDoLayout = [&](const char* MensagemPathFind, const char* MensagemTrafegus) {
        // For P and T this is a real failure with its own message. For another letter the record
        // is written but valido stays true, so the operation goes on.
        if (pathFind || trafegus)
            falha(palavra, Manifesto(), pathFind ? MensagemPathFind : MensagemTrafegus);
        else
            RegistroFalha(999, palavra, "", Manifesto());
    };
    if (situacao == "0" && actionButton == "Resolve")
        falha(palavra, Manifesto(), "Atenção, viagem não enviada, utilize o botão Envia");
    // A trip in state "3" can be neither sent nor resolved again. Cancela is left out because for
    // P this is exactly the state a cancellation requires.
    if (situacao == "3" && (actionButton == "Envia" || actionButton == "Resolve"))
        falhaDoLayout("Viagem Liberada", "Atenção Viagem Cancelada");
    if (situacao == "2" && actionButton == "Envia")
        falhaDoLayout("Viagem em Liberação, utilize a opção Resolve", "Atenção Viagem Enviada!");
    if (!pathFind)
        return valido;

    AbreDoRomaneio(Q_ValidaRotaIdRomaneio);
    // A returned row is an order without a route id. The message names the first one, even when
    // several lack it.
    if (!Q_ValidaRotaIdRomaneio.IsEmpty())
        falha("Validação Romaneio", "Pedido sem id de monitoramento",
              "Atenção, pedido " +
                  std::to_string(static_cast<long long>(Q_ValidaRotaIdRomaneio.FieldByName("SEQUENCIAL_PEDIDO").AsFloat())) +
                  " não possui id de monitoramento informado ");
    // The POI check runs only if everything before it passed, so its message does not pile up on
    // earlier ones.
    if (!valido)
        return false;
    AbreDoRomaneio(Q_ValidaRotaMonitoramentoPOI);
    if (Q_ValidaRotaMonitoramentoPOI.IsEmpty())
        falha("Validação Romaneio", "Pedido sem poi de monitoramento",
              "Atenção, pedido  não possui poi de monitoramento informado ");
    return valido;
}

// Both flags are reset first: vViagemFaturada because the EnviaViagem hook returns it to its
// caller, vErro because a failure from an earlier press would otherwise stop this one after
// authentication. Layout A skips ValidaParametrizacao and authenticates for "SMP" instead of
// "Authenticate".
std::string TF_IntegracaoMonitoramentoViagens::OperacaoEnvia(double AIdAPI, const std::string& AIntegracao)
{
    vViagemFaturada = false;
    vErro = false;
    const bool apisul = AIntegracao == "A";
    if (!apisul && !ValidaParametrizacao(AIdAPI, AIntegracao))
        return {};
    if (!Autenticacao(apisul ? "SMP" : "Authenticate", AIdAPI) || vErro)
        return {};
    if (apisul) {
        btnApisulEnvia->Click();
        return {};
    }
    if (AIntegracao == "T") {
        EnviaTrafegus(AIdAPI);
        return {};
    }
    if (AIntegracao == "X") {
        EnviaRavex(AIdAPI);
        return {};
    }
    if (AIntegracao != "P")
        return {};
    exibirLog("Integração Monitoramento de Viagens..", clBlack);
    // Release is asked for only once the loading has been confirmed; if the confirmation returns
    // false, the send ends there.
    if (ConfirmarCarregamento("confirmarCarregamento", AIdAPI))
        LiberarViagem("consultarliberacaoViagem", AIdAPI);
    return {};
}

// Takes the next step for the manifest's present state. For P, "1" asks for the release and "2"
// asks how the release stands; for T, "1" updates the trip. States "0" and "3" have already been
// refused by the validation, and layout X has nothing to resolve.
std::string TF_IntegracaoMonitoramentoViagens::OperacaoResolve(double AIdAPI, const std::string& AIntegracao)
{
    if (AIntegracao == "A") {
        if (Autenticacao("SMP", AIdAPI))
            btnApisulBusca->Click();
        return {};
    }
    if (!ValidaParametrizacao(AIdAPI, AIntegracao) || !Autenticacao("Authenticate", AIdAPI))
        return {};
    // Read from the query that ValidaParametrizacao opened, so that call has to come first. Layout
    // A does not make it and therefore returns before this point.
    const std::string situacao = Q_ValidaStatusRomaneio.FieldByName("STATUS_MONITORAMENTO").AsString();
    if (AIntegracao == "T") {
        if (situacao == "1")
            AtualizarViagem("AtualizarViagem", AIdAPI);
    } else if (AIntegracao != "P")
        return {};
    else if (situacao == "1")
        LiberarViagem("liberarViagem", AIdAPI);
    else if (situacao == "2")
        ConsultarLiberacaoViagem("consultaliberacaoViagem", AIdAPI);
    return {};
}

std::string TF_IntegracaoMonitoramentoViagens::OperacaoCancela(double AIdAPI, const std::string& AIntegracao)
{
    const bool apisul = AIntegracao == "A";
    if (!apisul && !ValidaParametrizacao(AIdAPI, AIntegracao))
        return {};
    if (!vErro && !Autenticacao(apisul ? "SMP" : "Authenticate", AIdAPI))
        return {};
    if (apisul) {
        btnApisulCancela->Click();
        return {};
    }
    // P needs no test of the status below, as the validation let it through only in state "3". T
    // is cancelled in "1" or "2", and X whatever the state.
    const std::string situacao = Q_ValidaStatusRomaneio.FieldByName("STATUS_MONITORAMENTO").AsString();
    if (AIntegracao == "P")
        ReverterLiberacaoViagem("reverterliberacaoViagem", AIdAPI);
    else if (AIntegracao == "X")
        cancelarViagemFaturada("cancelarViagemFaturada", AIdAPI);
    else if (AIntegracao == "T" && (situacao == "1" || situacao == "2"))
        CancelarViagem("cancelarViagem", AIdAPI);
    return {};
}
