/*
 * Brings an NF-e or CT-e document into the purchase entry through a chooser form. ImportaXML has
 * to run first: it loads the company's parameters, prepares the HTTP client and shows the form.
 * The import button then validates the fields, obtains the XML text, finds its version and creates
 * the matching import form, which Importacao points to until LiberaImportacao frees it. An NF-e
 * also passes checks on duplicates, recipient and supplier before that form is shown. For a folder
 * import, the text and paths noted during the search are what moverXML later uses to move the
 * file.
 */
#include "purchasing/U_Dados_XML_Novo.h"

#include "core/C_DetailGrid2.h"
#include "core/C_Global_Form.h"
#include "core/U_TALVO.h"
#include "fiscal_xml/procCTe_v200.h"
#include "platform/db/Errors.h"
#include "platform/os/Registry.h"
#include "platform/os/Settings.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"
#include "purchasing/U_ImportacaoXML.h"
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos.h"
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

using namespace platform::ui;
using platform::text::Trim;
using platform::text::Variant;
using U_ImportacaoXML::FormImportacao;

platform::ui::ComponentRef<TF_Dados_XML_Novo> F_Dados_XML_Novo;

namespace U_Dados_XML_Novo {

// Set by ImportaXML from the company's parameters and shared by the whole program, so it holds the
// value of the company opened last. DestinatarioConfere compares the recipient only when it is
// "1".
std::string AmbienteNFe;

void salvarRegistro(const std::string& dir, const std::string& campo)
{
    platform::os::Registry registro;
    // The true argument lets the key be created on the first save; the reader below passes false,
    // so that looking up a preference creates nothing.
    registro.OpenKey(kChaveRegistro, true);
    registro.WriteString(campo, dir);
    registro.CloseKey();
}

// Gives an empty string for a missing key, a missing value and a failed read alike, so callers can
// put the result straight into a field.
std::string carregarRegistro(const std::string& campo)
{
    try {
        platform::os::Registry registro;
        if (!registro.OpenKey(kChaveRegistro, false) || !registro.ValueExists(campo))
            return "";
        return registro.ReadString(campo);
    } catch (const std::exception&) {
        // The preference is a convenience: an unreadable one starts empty.
        return "";
    }
}

}

using namespace U_Dados_XML_Novo;

namespace {

// Gives each control the height of one text line; callers that need more, such as the radio
// groups, set Height afterwards. An empty Texto leaves the caption alone, which is how the edits
// are created.
template <class T>
T* Cria(Component* Owner, const std::string& Nome, Control* Pai, int Esquerda, int Topo, int Largura,
        const std::string& Texto = {})
{
    auto* c = new T(Owner, Nome, Pai);
    c->Left = Esquerda;
    c->Top = Topo;
    c->Width = Largura;
    c->Height = 21;
    if (!Texto.empty())
        c->Caption = Texto;
    return c;
}

std::string LeArquivo(const std::filesystem::path& Arquivo)
{
    // Binary mode keeps the bytes as they are on disk, with no line-end conversion, because the
    // text is parsed as XML and may be written out again by moverXML.
    std::ifstream entrada(Arquivo, std::ios::binary);
    if (!entrada)
        throw std::runtime_error("Não foi possível abrir o arquivo " + Arquivo.string());
    std::ostringstream texto;
    texto << entrada.rdbuf();
    return texto.str();
}

// The default goes through text because the settings hold strings. The configured value has to
// start with a whole number of milliseconds: std::stol throws on anything else, and the exception
// leaves ImportaXML before the form is shown.
std::chrono::milliseconds TempoLimite(const char* chave, int padrao)
{
    return std::chrono::milliseconds(
        std::stol(platform::os::Settings::Current().Get("edoc", chave, std::to_string(padrao))));
}

}

TF_Dados_XML_Novo::TF_Dados_XML_Novo(Component* AOwner, std::string AName)
    : TF_Single_Form5(AOwner, std::move(AName))
{
    Caption = "Dados XML";
    Width = 560;
    Height = 250;
    B_Importa = CriaBotaoBarra(*this, ToolBar1, "B_Importa", "&Importa", "Importar arquivo", 80);
    B_Importa->OnClick = [this](Component* s) { B_ImportaClick(s); };
    auto* importar = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu3, "Importar1", "Importa", "");
    importar->OnClick = [this](Component* s) { Importar1Click(s); };
    RGPTIPO = Cria<RadioGroup>(this, "RGPTIPO", this, 8, 36, 160, "Tipo Documento");
    RGPTIPO->Height = 60;
    RGPTIPO->Items = {"NFe", "CTe"};
    RGTipoImportacao = Cria<RadioGroup>(this, "RGTipoImportacao", this, 176, 36, 160, "Tipo Importação");
    RGTipoImportacao->Height = 60;
    RGTipoImportacao->Items = {"Arquivo", "Pasta"};
    lblComando = Cria<Label>(this, "lblComando", this, 8, 104, 200, "Chave de Acesso");
    edt_ChaveAcesso = Cria<Edit>(this, "edt_ChaveAcesso", this, 8, 120, 480);
    // This button and the next one share the same position. AjustaTipo shows at most one of them:
    // b_arquivo for a single CT-e file, btnImportacaoPasta for a folder.
    b_arquivo = Cria<SpeedButton>(this, "b_arquivo", this, 492, 120, 24, "...");
    btnImportacaoPasta = Cria<SpeedButton>(this, "btnImportacaoPasta", this, 492, 120, 24, "...");
    lblChaveAcesso = Cria<Label>(this, "lblChaveAcesso", this, 8, 146, 200, "Chave de Acesso");
    edtChaveAcesso = Cria<Edit>(this, "edtChaveAcesso", this, 8, 162, 480);
    edtChaveAcesso->MaxLength = 44;
    lblCaminhoBackup = Cria<Label>(this, "lblCaminhoBackup", this, 8, 188, 200, "Mover para");
    edtCaminhoBackup = Cria<Edit>(this, "edtCaminhoBackup", this, 8, 204, 480);
    btnCaminhoBackup = Cria<SpeedButton>(this, "btnCaminhoBackup", this, 492, 204, 24, "...");
    OpenDialog1.Filter = "xml|*.xml";
    // The initial choices are made before the click handlers are attached, so the layout is worked
    // out once, by the AjustaTipo call that ends the constructor.
    RGPTIPO->SetItemIndex(0);
    RGTipoImportacao->SetItemIndex(0);
    RGPTIPO->OnClick = [this](Component* s) { rdgTipoDocumentoClick(s); };
    RGTipoImportacao->OnClick = [this](Component* s) { RGTipoImportacaoClick(s); };
    b_arquivo->OnClick = [this](Component* s) { b_arquivoClick(s); };
    btnImportacaoPasta->OnClick = [this](Component* s) { btnImportacaoPastaClick(s); };
    btnCaminhoBackup->OnClick = [this](Component* s) { btnCaminhoBackupClick(s); };
    edt_ChaveAcesso->OnExit = [this](Component* s) { edt_ChaveAcessoExit(s); };
    edtCaminhoBackup->OnExit = [this](Component* s) { edtCaminhoBackupExit(s); };
    KeyPreview = true;
    OnKeyDown = [this](Component* s, int& k, ShiftState sh) { FormKeyDown(s, k, sh); };
    edt_ChaveAcesso->OnKeyDown = [this](Component* s, int& k, ShiftState sh) { edt_ChaveAcessoKeyDown(s, k, sh); };
    edtChaveAcesso->OnKeyDown = edt_ChaveAcesso->OnKeyDown;
    edtCaminhoBackup->OnKeyDown = [this](Component* s, int& k, ShiftState sh) { edtCaminhoBackupKeyDown(s, k, sh); };
    AjustaTipo();
}

// The owned components go while the members of this class still exist; a base class destructor
// would run only after those members were gone.
TF_Dados_XML_Novo::~TF_Dados_XML_Novo() { DestroyComponents(); }

void TF_Dados_XML_Novo::FormCreate(Component* Sender)
{
    TF_Single_Form5::FormCreate(Sender);
    for (Edit* e : {edt_ChaveAcesso, edtChaveAcesso, edtCaminhoBackup})
        e->SetText("");
}

void TF_Dados_XML_Novo::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    if (edt_ChaveAcesso->CanFocus())
        edt_ChaveAcesso->SetFocus();
    // Each showing starts with developer mode off, so a mode switched on during an earlier import
    // does not carry over when the form is reused.
    vAtivaModoDesenvolvedor = false;
    Caption = "Dados XML";
}

void TF_Dados_XML_Novo::FormKeyDown(Component*, int& Key, ShiftState Shift)
{
    // Ctrl+Shift+M toggles the mode. The mask looks at those two modifiers alone, so another one
    // held at the same time makes no difference. KeyPreview, set in the constructor, lets the form
    // see the key whichever field has the focus.
    if (Key != 'M' || (Shift & (ssCtrl | ssShift)) != (ssCtrl | ssShift))
        return;
    vAtivaModoDesenvolvedor = !vAtivaModoDesenvolvedor;
    Caption = vAtivaModoDesenvolvedor ? "Dados XML - Modo Desenvolvedor Ativado" : "Dados XML";
}

// Keeps the company for the later queries, loads its parameters and throws to the caller when a
// required one is blank, so the form is not shown with an unusable configuration. It returns after
// the modal form closes.
void TF_Dados_XML_Novo::ImportaXML(Component*, const Variant& CodigoEmpresa)
{
    codEmpresa = CodigoEmpresa;
    Q_ParametrosEDoc.Close();
    Q_ParametrosEDoc.SQL().SetText(
        "SELECT p.xml_usuario, p.xml_host, p.xml_porta, p.xml_grupo, p.xml_senha, p.edoc_serie_scan, "
        "p.edoc_motivos_contingencia, p.edoc_delimitador, TALVO.so_numero(e.cgc) cnpj, p.identificacao_ambiente_nfe "
        "FROM TALVO_NFE.PARAMETROS p, TALVO_FIS.EMPRESA e WHERE p.codigo_empresa = e.codigo_empresa AND "
        "p.codigo_empresa = :codigo_empresa");
    Q_ParametrosEDoc.ParamByName("codigo_empresa").SetValue(codEmpresa);
    Q_ParametrosEDoc.Open();
    // The order here is the order of reporting: the first blank column decides the message. With
    // no parameter row at all, the IsEmpty test fails on the first pass and the message is the one
    // about the host.
    const std::pair<const char*, const char*> exigidos[] = {
        {"XML_HOST", "Atenção! Host não configurado!"},      {"XML_PORTA", "Atenção! Porta não configurada!"},
        {"XML_GRUPO", "Atenção! Grupo não configurado!"},    {"XML_USUARIO", "Atenção! Usuario não configurado!"},
        {"XML_SENHA", "Atenção! Senha não configurada!"},    {"EDOC_DELIMITADOR", "Atenção! Delimitador não configurado!"},
    };
    const auto campo = [this](const char* nome) { return Q_ParametrosEDoc.FieldByName(nome).AsString(); };
    for (const auto& [coluna, mensagem] : exigidos)
        if (Q_ParametrosEDoc.IsEmpty() || campo(coluna).empty())
            throw std::runtime_error(mensagem);
    delimitador = campo("EDOC_DELIMITADOR");
    AmbienteNFe = campo("IDENTIFICACAO_AMBIENTE_NFE");
    // An https deployment names its scheme in the host; the time-outs are deployment settings.
    ServerURL = U_ImportacaoXML::MontaServerURL(campo("XML_HOST"), campo("XML_PORTA"));
    Autenticacao = platform::net::HttpAuth::Basic(campo("XML_USUARIO"), campo("XML_SENHA"));
    IdHTTP1.options().connectTimeout = TempoLimite("connect_timeout_ms", 10'000);
    IdHTTP1.options().totalTimeout = TempoLimite("read_timeout_ms", 60'000);
    // The HTTP client is a member and lives on between calls, so cookies received for one company
    // would otherwise go out with the requests of the next.
    IdHTTP1.ClearCookies();
    // With FNotaEntradaNovo set, the type is fixed at index 1, CTe, and the user cannot change it;
    // otherwise the form starts at index 0, NFe.
    if (FNotaEntradaNovo) {
        RGPTIPO->SetItemIndex(1);
        RGPTIPO->Enabled = false;
    } else {
        RGPTIPO->SetItemIndex(0);
    }
    ShowModal();
}

// Makes labels, buttons and fields follow the two radio groups, and has to run after either
// changes. The same edit, edt_ChaveAcesso, holds an access key for an NF-e, a file path for a
// single CT-e and a folder for a folder import, so its content is replaced here as well as its
// label.
void TF_Dados_XML_Novo::AjustaTipo()
{
    const bool pasta = Pasta();
    lblComando->Caption = !CTe() ? "Chave de Acesso" : pasta ? "Caminho" : "Arquivo XML";
    b_arquivo->Visible = CTe() && !pasta;
    RGTipoImportacao->Enabled = CTe();
    for (Control* c : std::initializer_list<Control*>{btnImportacaoPasta, lblChaveAcesso, edtChaveAcesso,
                                                      lblCaminhoBackup, edtCaminhoBackup, btnCaminhoBackup})
        c->Visible = pasta;
    // The folders come back from the registry, while the key to search for is cleared below in
    // every mode, since it belongs to one document.
    if (pasta) {
        edt_ChaveAcesso->SetText(carregarRegistro("caminho"));
        edtCaminhoBackup->SetText(carregarRegistro("caminhoBackup"));
    } else {
        edt_ChaveAcesso->SetText("");
    }
    edtChaveAcesso->SetText("");
}

void TF_Dados_XML_Novo::rdgTipoDocumentoClick(Component*) { AjustaTipo(); }

void TF_Dados_XML_Novo::RGTipoImportacaoClick(Component*) { AjustaTipo(); }

// Completes a name without an extension and leaves any other as it is: "nota" becomes "nota.xml",
// while "nota.txt" stays. Applying it twice changes nothing, so the file dialog, the exit handler
// and the validation can all call it.
std::string TF_Dados_XML_Novo::ArquivoXml(const std::string& Nome) const
{
    return std::filesystem::path(Nome).has_extension() ? Nome : Nome + ".xml";
}

void TF_Dados_XML_Novo::b_arquivoClick(Component*)
{
    if (OpenDialog1.Execute() && !Pasta())
        edt_ChaveAcesso->SetText(ArquivoXml(OpenDialog1.FileName));
}

void TF_Dados_XML_Novo::btnImportacaoPastaClick(Component*)
{
    // The variable goes in as the starting folder and comes back as the chosen one. When the user
    // cancels, neither the field nor the saved preference changes.
    std::string pasta = carregarRegistro("caminho");
    if (!SelectDirectory("Selecione uma pasta", "", pasta))
        return;
    edt_ChaveAcesso->SetText(pasta);
    salvarRegistro(pasta, "caminho");
}

void TF_Dados_XML_Novo::btnCaminhoBackupClick(Component*)
{
    std::string pasta = carregarRegistro("caminhoBackup");
    if (!SelectDirectory("Selecione uma pasta", "", pasta))
        return;
    edtCaminhoBackup->SetText(pasta);
    salvarRegistro(pasta, "caminhoBackup");
}

void TF_Dados_XML_Novo::edt_ChaveAcessoExit(Component*)
{
    // For an NF-e the field holds an access key and not a path, so it is neither completed with an
    // extension nor saved as a folder preference.
    if (edt_ChaveAcesso->Text().empty() || !CTe())
        return;
    if (!Pasta())
        edt_ChaveAcesso->SetText(ArquivoXml(edt_ChaveAcesso->Text()));
    salvarRegistro(edt_ChaveAcesso->Text(), "caminho");
}

void TF_Dados_XML_Novo::edt_ChaveAcessoKeyDown(Component*, int& Key, ShiftState)
{
    // F3 stands for the browse button only while that button is visible, that is, for a CT-e in
    // single file mode.
    if (Key == VK_F3 && b_arquivo->Visible)
        b_arquivo->Click();
}

void TF_Dados_XML_Novo::edtCaminhoBackupKeyDown(Component*, int& Key, ShiftState)
{
    if (Key == VK_F3 && btnCaminhoBackup->Visible)
        btnCaminhoBackup->Click();
}

void TF_Dados_XML_Novo::edtCaminhoBackupExit(Component*)
{
    if (!edtCaminhoBackup->Text().empty() && CTe())
        salvarRegistro(edtCaminhoBackup->Text(), "caminhoBackup");
}

// Stops at the first problem, tells the user and puts the focus on the field concerned. It may
// also rewrite the file name with its extension, and ImportaCTe then reads the path from that same
// field.
bool TF_Dados_XML_Novo::ValidaEntrada()
{
    const auto recusa = [](Control* Campo, const char* Mensagem) {
        MessageDlg(Mensagem, MsgDlgType::Warning, mbOK);
        Campo->SetFocus();
        return false;
    };
    if (Trim(edt_ChaveAcesso->Text()).empty())
        return recusa(edt_ChaveAcesso, !CTe()  ? "É necessário informar uma chave de acesso! Por favor Verifique!"
                                       : Pasta() ? "É necessário informar o caminho! Por favor Verifique!"
                                                 : "É necessário informar um arquivo XML CTe válido! Por favor Verifique!");
    if (Pasta()) {
        if (Trim(edtCaminhoBackup->Text()).empty())
            return recusa(edtCaminhoBackup,
                          "É necessário informar o caminho de backup dos arquivos! Por favor Verifique!");
        if (Trim(edtChaveAcesso->Text()).empty())
            return recusa(edtChaveAcesso, "É necessário informar a chave a ser localizada! Por favor Verifique!");
        // An access key has 44 characters. LocalizaNaPasta looks for this text inside file names,
        // so a shorter fragment, which could match several documents, is refused here.
        if (edtChaveAcesso->Text().size() != 44)
            return recusa(edtChaveAcesso, kChaveInvalida);
    }
    if (CTe() && !Pasta()) {
        // The name is completed before the test, so "cte1" is looked up as "cte1.xml", the same
        // path that is read afterwards.
        edt_ChaveAcesso->SetText(ArquivoXml(edt_ChaveAcesso->Text()));
        if (!std::filesystem::is_regular_file(edt_ChaveAcesso->Text())) {
            MessageDlg("Arquivo Inexistente !", MsgDlgType::Error, mbOK);
            edt_ChaveAcesso->SetFocus();
            return false;
        }
    }
    return true;
}

void TF_Dados_XML_Novo::Importar1Click(Component* Sender)
{
    B_ImportaClick(Sender);
}

void TF_Dados_XML_Novo::B_ImportaClick(Component*)
{
    if (!ValidaEntrada())
        return;
    // Whatever stops the import frees its form: the next import creates a form of the same name.
    struct Liberacao {
        TF_Dados_XML_Novo& Escolha;
        ~Liberacao()
        {
            // The destructor runs on each early return and on exceptions too. After a normal
            // showing MostraImportacao has already freed the form and cleared the pointer, so the
            // test prevents a second release.
            if (Escolha.Importacao)
                Escolha.LiberaImportacao();
        }
    } liberacao{*this};
    const bool importado = CTe() ? ImportaCTe() : ImportaNFe();
    if (!importado)
        return;
    // These checks come after the import because the last two read the recipient and issuer held
    // by the import form. They run from left to right and stop at the first refusal, each having
    // told the user why. A CT-e skips them.
    if (!CTe() && (NotaJaLancada() || !DestinatarioConfere() || !LocalizaFornecedor()))
        return;
    MostraImportacao();
}

// The document text of an NF-e: a local file in developer mode, else the manager's answer for the key.
std::string TF_Dados_XML_Novo::TextoNFe()
{
    // In this mode the key field is taken as a file name, so "nota1" reads "nota1.xml" and no
    // request is sent.
    if (vAtivaModoDesenvolvedor)
        return LeArquivo(ArquivoXml(edt_ChaveAcesso->Text()));
    auto pedido = platform::net::HttpRequest::Get(ServerURL + "/ManagerAPIWeb/nfe/xml");
    pedido.query = {{"ChaveNota", edt_ChaveAcesso->Text()},
                    {"encode", "true"},
                    {"grupo", Q_ParametrosEDoc.FieldByName("XML_GRUPO").AsString()},
                    {"cnpj", Q_ParametrosEDoc.FieldByName("CNPJ").AsString()}};
    pedido.auth = Autenticacao;
    // The values encode, cnpj and grupo travel twice, in the query string and again as headers.
    pedido.headers.push_back({"encode", "true"});
    pedido.headers.push_back({"cnpj", Q_ParametrosEDoc.FieldByName("CNPJ").AsString()});
    pedido.headers.push_back({"grupo", Q_ParametrosEDoc.FieldByName("XML_GRUPO").AsString()});
    return platform::net::CheckStatus(IdHTTP1.Send(pedido), "GET").body;
}

// Returns false once the user has been told of the failure. The import form may already exist by
// then; the guard in B_ImportaClick frees it.
bool TF_Dados_XML_Novo::ImportaNFe()
{
    try {
        // The bars are removed before anything else, so the answer check, the version lookup and
        // the XML parser all work on the same text.
        const std::string texto = platform::text::StringReplace(TextoNFe(), "|", "", platform::text::rfReplaceAll);
        U_ImportacaoXML::verificaRetornoManager(texto, delimitador);
        const std::string versao = retornaVersao(texto, texto);
        // The version is tested before a form is created, because CriaImportacao has no refusal of
        // its own and would answer an unsupported version with the V3 form.
        if (!FormConstruido(U_ImportacaoXML::FormDaVersao("NFE", versao))) {
            MessageDlg(kVersaoNaoSuportada, MsgDlgType::Warning, mbOK);
            return false;
        }
        Importacao = CriaImportacao(versao, "NFE");
        Importacao->nChaveAcesso = edt_ChaveAcesso->Text();
        // This reference is set when CriaImportacao has just chosen the first generation's form,
        // which takes the trimmed key in a field of its own.
        if (F_Nota_Entrada_DE_PARA_Produtos)
            F_Nota_Entrada_DE_PARA_Produtos->ChaveNFe = Trim(edt_ChaveAcesso->Text());
        // The document has to be loaded before VinculaImportacao, which makes the form bind its
        // data.
        Importacao->XMLDocument1->LoadFromXML(texto);
        VinculaImportacao("NFE");
    } catch (const platform::db::EAbort&) {
        // EAbort is the silent way to stop an operation, so it passes on without the message box
        // that the general handler below would show.
        throw;
    } catch (const std::exception& e) {
        MessageBox(e.what(), "Erro ao importar XML", MB_ICONERROR);
        return false;
    }
    return true;
}

bool TF_Dados_XML_Novo::ImportaCTe()
{
    std::string texto;
    try {
        if (Pasta()) {
            // LocalizaNaPasta has already told the user that no file matched, so there is no
            // second message.
            if (!LocalizaNaPasta(texto))
                return false;
            // Kept beyond this method because moverXML writes this text to the backup folder; a
            // single file import is not moved and does not need it.
            sXML = texto;
        } else {
            texto = LeArquivo(edt_ChaveAcesso->Text());
        }
        inicializaDePara(texto, "CTE");
    } catch (const platform::db::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        MessageBox(e.what(), "Erro ao Recuperar XML do Cte! ", MB_ICONERROR);
        return false;
    }
    return true;
}

// The folder's entries in name order: the last whose name holds the key is the one imported. The mask
// "*.xml" takes the extension in any case, as carriers name their files.
bool TF_Dados_XML_Novo::LocalizaNaPasta(std::string& Texto)
{
    const std::string pasta = Trim(edt_ChaveAcesso->Text());
    std::vector<std::filesystem::path> arquivos;
    for (const auto& entrada : std::filesystem::directory_iterator(pasta))
        if (entrada.is_regular_file() && platform::text::LowerCase(entrada.path().extension().string()) == ".xml" &&
            entrada.path().filename().string().find(edtChaveAcesso->Text()) != std::string::npos)
            arquivos.push_back(entrada.path());
    if (arquivos.empty()) {
        MessageDlg("Arquivo xml não encontrado!", MsgDlgType::Warning, mbOK);
        return false;
    }
    // directory_iterator promises no order, so without the sort the choice between several matches
    // could differ from run to run. With "A" and "B" as prefixes of the same key, the "B" file is
    // taken.
    std::sort(arquivos.begin(), arquivos.end());
    Texto = LeArquivo(arquivos.back());
    // The backup folder is created before the import goes on, so a path that cannot be created
    // stops it here and not after the invoice has been saved.
    std::filesystem::create_directories(Trim(edtCaminhoBackup->Text()));
    // These three members are the record moverXML works from, and they stay as they are if the
    // fields on the form change afterwards.
    CaminhoChaveAcesso = pasta;
    CaminhoChaveAcessoBackup = Trim(edtCaminhoBackup->Text());
    ArquivoImportado = arquivos.back().filename().string();
    return true;
}

// An NF-e takes its version from retorno and a CT-e from sfile, which is why ImportaNFe passes its
// text twice and inicializaDePara leaves the second argument empty.
std::string TF_Dados_XML_Novo::retornaVersao(const std::string& sfile, const std::string& retorno)
{
    if (!CTe())
        return U_ImportacaoXML::VersaoNFe(retorno, "");
    // The chooser's own XMLDocument1 is used because the import form, which has one too, cannot be
    // created until the version is known.
    XMLDocument1->LoadFromXML(sfile);
    // Without the envelope, the version is read from the root element itself; with it, the cteProc
    // binding supplies the version and stays in DocXMLCTe.
    if (!U_ImportacaoXML::CTeComEnvelope(XMLDocument1->DocumentElement()))
        return U_ImportacaoXML::VersaoCTe(XMLDocument1->DocumentElement());
    DocXMLCTe = procCTe_v200::GetcteProc(XMLDocument1);
    return DocXMLCTe->Get_versao();
}

void TF_Dados_XML_Novo::inicializaDePara(const std::string& Texto, const std::string& sEspecie)
{
    const std::string versao = retornaVersao(Texto, "");
    // Refusal is an exception here, and ImportaCTe shows its text; the NF-e path warns and returns
    // false instead.
    if (!FormConstruido(U_ImportacaoXML::FormDaVersao("CTE", versao)))
        throw std::runtime_error(U_ImportacaoXML::VersaoCTeNaoSuportada(versao));
    Importacao = CriaImportacao(versao, sEspecie);
    // Only a folder import has a typed key; for a single file, edt_ChaveAcesso holds the path,
    // which must not pass for an access key.
    if (Pasta())
        Importacao->nChaveAcesso = edtChaveAcesso->Text();
    Importacao->XMLDocument1->LoadFromXML(Texto);
    VinculaImportacao(sEspecie);
}

// The first generation's form binds by the type chosen here and takes no argument.
void TF_Dados_XML_Novo::VinculaImportacao(const std::string& Especie)
{
    if (F_Nota_Entrada_DE_PARA_Produtos)
        F_Nota_Entrada_DE_PARA_Produtos->ExecutaWS();
    else
        Importacao->ExecutaWS(Especie);
}

// Creates the form for the version and gives it the company, its UF and the document kind before
// anything is bound. The three form classes are handled through the V3 type, so the rest of the
// import works with one pointer, while the matching global reference tells which form it is.
TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo* TF_Dados_XML_Novo::CriaImportacao(const std::string& Versao,
                                                                             const std::string& Especie)
{
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo* form = nullptr;
    // Whatever is neither PrimeiraGeracao nor V2 falls to the V3 form, Recusada included, so
    // callers must ask FormConstruido first.
    const FormImportacao tipo = U_ImportacaoXML::FormDaVersao(Especie, Versao);
    if (tipo == FormImportacao::PrimeiraGeracao) {
        F_Nota_Entrada_DE_PARA_Produtos = Create<TF_Nota_Entrada_DE_PARA_Produtos>(this);
        form = F_Nota_Entrada_DE_PARA_Produtos.get();
    } else if (tipo == FormImportacao::V2) {
        F_Nota_Entrada_DE_PARA_Produtos_V2_Novo = Create<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo>(this);
        form = F_Nota_Entrada_DE_PARA_Produtos_V2_Novo.get();
    } else {
        F_Nota_Entrada_DE_PARA_Produtos_V3_Novo = Create<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(this);
        form = F_Nota_Entrada_DE_PARA_Produtos_V3_Novo.get();
    }
    form->CodigoEmpresa = codEmpresa.AsFloat();
    form->UfEmpresa =
        platform::text::VarToStr(U_TALVO::RetornaCampo("TALVO_FIS.EMPRESA", "UF", "CODIGO_EMPRESA", "", codEmpresa));
    form->nEspecie = Especie;
    return form;
}

// True means the import has to stop. The search is by company and key together, so the same key
// entered under another company does not count.
bool TF_Dados_XML_Novo::NotaJaLancada()
{
    Q_ConsultaNota.Close();
    Q_ConsultaNota.SQL().SetText("SELECT * FROM TALVO_MAT.nota_entrada WHERE codigo_empresa = :codigo_empresa AND "
                                 "chave_acesso_nfe = :chave_acesso");
    Q_ConsultaNota.ParamByName("codigo_empresa").SetValue(codEmpresa);
    Q_ConsultaNota.ParamByName("chave_acesso").SetAsString(edt_ChaveAcesso->Text());
    Q_ConsultaNota.Open();
    if (Q_ConsultaNota.IsEmpty())
        return false;
    MessageDlg("Uma nota de entrada com esta chave de acesso já existe cadastrada no sistema\r\n\r\nDocumento: " +
                   Q_ConsultaNota.FieldByName("NOTA_ENTRADA").AsString() + "\r\nData de Entrada: " +
                   Q_ConsultaNota.FieldByName("DATA_ENTRADA").AsString(),
               MsgDlgType::Error, mbOK);
    return true;
}

bool TF_Dados_XML_Novo::DestinatarioConfere()
{
    Q_CNPJDestinatario.Close();
    Q_CNPJDestinatario.SQL().SetText("SELECT CGC FROM TALVO_FIS.empresa WHERE codigo_empresa = :codigo_empresa");
    Q_CNPJDestinatario.ParamByName("codigo_empresa").SetValue(codEmpresa);
    Q_CNPJDestinatario.Open();
    // The company's CGC is kept with its punctuation; the document's recipient holds digits only.
    const std::string cgc = U_Nota_Entrada_Novo::SomenteNumeros(Q_CNPJDestinatario.FieldByName("CGC").AsString());
    // With any value other than "1", every recipient is accepted. Otherwise both sides are reduced
    // to digits before comparing: "12.345.678/0001-95" and "12345678000195" are equal.
    if (AmbienteNFe != "1" || U_Nota_Entrada_Novo::SomenteNumeros(Importacao->CNPJDestinatario) == cgc)
        return true;
    MessageBox("CNPJ do Destinatário da Nota não confere com a Empresa selecionada.", "Erro", MB_ICONERROR);
    // This also clears Importacao, so the guard in B_ImportaClick finds nothing left to free.
    LiberaImportacao();
    return false;
}

bool TF_Dados_XML_Novo::LocalizaFornecedor()
{
    // Several suppliers may share one CNPJ; the ORDER BY makes the choice stable by putting the
    // lowest code first, so of codes 12 and 40 the import takes 12.
    const Variant fornecedor = U_TALVO::PrimeiroValor(
        {"SELECT F.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL, E.UF FROM TALVO_MAT.FORNECEDOR F, TALVO_VEN.ENTIDADE E",
         "WHERE F.ID_ENTIDADE = E.ID_ENTIDADE AND E.CPF_CNPJ = :CGC ORDER BY F.CODIGO_FORNECEDOR"},
        {{"CGC", Variant(Importacao->CNPJEmitente)}});
    if (fornecedor.IsNull()) {
        MessageBox(kFornecedorNaoCadastrado, "Importação XML", MB_ICONINFORMATION);
        return false;
    }
    Importacao->codigo_fornecedor = fornecedor.AsFloat();
    return true;
}

void TF_Dados_XML_Novo::MostraImportacao()
{
    // The form's show reads the document's dates and values: what it cannot read stops this import alone.
    try {
        Importacao->ShowModal();
    } catch (const platform::db::EAbort&) {
        // This exit skips the release below; the guard in B_ImportaClick frees the form as the
        // exception passes through it.
        throw;
    } catch (const std::exception& e) {
        MessageBox(e.what(), CTe() ? "Erro ao Recuperar XML do Cte! " : "Erro ao importar XML", MB_ICONERROR);
    }
    // Freed at once: the next import creates a form of the same name.
    LiberaImportacao();
    edt_ChaveAcesso->SetFocus();
}

bool TF_Dados_XML_Novo::FormConstruido(FormImportacao Form)
{
    return Form != FormImportacao::Recusada;
}

// Needs a non-null Importacao, so callers test it or have just used it. All the references are
// cleared together because ImportaNFe and VinculaImportacao take a set
// F_Nota_Entrada_DE_PARA_Produtos as the sign that the first generation's form is in use.
void TF_Dados_XML_Novo::LiberaImportacao()
{
    Importacao->Free();
    F_Nota_Entrada_DE_PARA_Produtos_V3_Novo = nullptr;
    F_Nota_Entrada_DE_PARA_Produtos_V2_Novo = nullptr;
    F_Nota_Entrada_DE_PARA_Produtos = nullptr;
    Importacao = nullptr;
}

// The imported file of a folder import goes to the backup folder once its invoice is saved.
void TF_Dados_XML_Novo::moverXML()
{
    if (!Pasta())
        return;
    const std::filesystem::path arquivo = std::filesystem::path(CaminhoChaveAcesso) / ArquivoImportado;
    // A file that is no longer in the source folder ends the move quietly, so a second call after
    // a successful move does nothing.
    if (!std::filesystem::exists(arquivo))
        return;
    // The copy is written from the text kept at import time, and a file of the same name in the
    // backup folder is overwritten.
    std::ofstream saida(std::filesystem::path(CaminhoChaveAcessoBackup) / ArquivoImportado, std::ios::binary);
    saida << sXML;
    // Closing flushes the last bytes, so the test below also catches a write that fails at the
    // end, as on a full disk. The source is removed only after that test, so a failed copy leaves
    // the original in place.
    saida.close();
    if (!saida)
        throw std::runtime_error("Não foi possível gravar o XML em " + CaminhoChaveAcessoBackup);
    std::filesystem::remove(arquivo);
}

// Turns accented letters into plain ones and drops or replaces symbols, then trims: "Ação 50%"
// gives "Acao 50e". The order of the table matters, since later pairs work on the result of
// earlier ones: "Ã§" first becomes "A§" through the pair for "Ã", and then "C". Moving the pair
// that deletes "§" ahead of "A§" would leave just "A".
std::string TF_Dados_XML_Novo::retiraCaracteres(const std::string& retorno)
{
    // Each replacement in its order, every occurrence of it.
    static const std::pair<const char*, const char*> kTrocas[] = {
        {"Á", "A"}, {"À", "A"}, {"Â", "A"}, {"Ä", "A"}, {"Ã", "A"}, {"á", "a"}, {"à", "a"}, {"â", "a"}, {"ä", "a"},
        {"ã", "a"}, {"É", "E"}, {"È", "E"}, {"Ê", "E"}, {"Ë", "E"}, {"é", "e"}, {"è", "e"}, {"ê", "e"}, {"ë", "e"},
        {"Í", "I"}, {"Ì", "I"}, {"Î", "I"}, {"Ï", "I"}, {"í", "i"}, {"ì", "i"}, {"î", "i"}, {"ï", "i"}, {"Ó", "O"},
        {"Ò", "O"}, {"Ô", "O"}, {"Ö", "O"}, {"Õ", "O"}, {"ó", "o"}, {"ò", "o"}, {"ô", "o"}, {"ö", "o"}, {"õ", "o"},
        {"Ú", "U"}, {"Ù", "U"}, {"Û", "U"}, {"Ü", "U"}, {"ú", "u"}, {"ù", "u"}, {"û", "u"}, {"ü", "u"}, {"Ç", "C"},
        {"ç", "c"}, {"ý", "y"}, {"Ý", "Y"},
        {"%", "e"}, {"$", "s"}, {"&", "e"}, {"#", "e"}, {"@", "a"}, {"°", ""}, {"#", "e"}, {"º", ""}, {"ª", ""},
        {"^", ""}, {"~", ""}, {"´", ""}, {"`", ""},
        {"Å", "A"}, {"Æ", "A"}, {"Ð", "D"}, {"Ò", "O"}, {"Ø", "O"}, {"Ý", "Y"}, {"Þ", "P"}, {"ß", "B"}, {"ð", "O"},
        {"ø", "O"}, {"ý", "y"}, {"þ", "P"}, {"ÿ", "y"},
        {"Ã‡Ãƒ", "CA"}, {"*", ""}, {"A‡", "C"}, {"i»¿", ""}, {"¿", ""}, {"A§", "C"}, {"A£", "a"}, {"‡", ""},
        {"A£o", "ao"}, {"A©", "e"}, {"§", ""}, {"£", ""}, {"‡", ""}, {"£", ""}, {"©", ""},
    };
    std::string texto = retorno;
    for (const auto& [de, para] : kTrocas)
        texto = platform::text::StringReplace(texto, de, para, platform::text::rfReplaceAll);
    return Trim(texto);
}

// The road of the host's own window while the list's import command is not built: the list's chooser
// when the list is open, else one of its own for this import.
extern "C" __attribute__((visibility("default"))) void ImportacaoXML()
{
    // Owns the chooser only when it is created here, and frees it on return, after the modal
    // ImportaXML has ended. A chooser that was already open belongs to its list and is left alone.
    Owned<TF_Dados_XML_Novo> proprio;
    if (!F_Dados_XML_Novo) {
        proprio.reset(Create<TF_Dados_XML_Novo>(&App()));
        F_Dados_XML_Novo = proprio.get();
    }
    F_Dados_XML_Novo->ImportaXML(nullptr, U_TALVO::EmpresaAtual());
}
