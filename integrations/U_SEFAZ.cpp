/*
 * Shows a modal dialog that looks up a CNPJ in the taxpayer registry of a chosen state (SEFAZ)
 * through the eDoc Manager's HTTP service. A query takes a recent answer from a database cache or
 * asks the Manager, picks values out of the XML by plain text search, and turns the status into a
 * result code. The postal code is then looked up as well, so that the user can choose between the
 * registry's address and the postal one. XMLCadastro and _Resultado carry the outcome between the
 * steps and out to the caller, so each query resets them first. Failures on the way to the
 * registry are reported as an empty status with a reason beside it.
 */
#include "integrations/U_SEFAZ.h"

#include "core/U_TALVO_Utilitarios.h"
#include "integrations/U_CEP.h"
#include "platform/db/Query.h"
#include "platform/net/Http.h"
#include "platform/net/Url.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <stdexcept>

using platform::db::Query;
using namespace platform::ui;

namespace {

// Counted in bytes of the answer text, the cache column's own limit.
constexpr std::size_t kMaximoCache = 4000;
// Serves as both the connection limit and the limit for the whole exchange, during which the
// dialog waits.
constexpr std::chrono::milliseconds kTempoLeitura{12000};

// The manager's address and account of the current company.
struct ParametrosManager {
    std::string cnpjEmpresa;
    std::string host;
    std::string porta;
    std::string grupo;
    std::string usuario;
    std::string senha;
};

// Encodes one code point in one to four bytes. For 0xE7 ("ç") the two-byte branch gives 0xC0 | 3 =
// 0xC3 and 0x80 | 0x27 = 0xA7. The range is not checked here: the caller must pass at most
// 0x10FFFF, the largest value four bytes may carry.
std::string Utf8(std::uint32_t codigo)
{
    std::string texto;
    if (codigo < 0x80) {
        texto += static_cast<char>(codigo);
    } else if (codigo < 0x800) {
        texto += static_cast<char>(0xC0 | (codigo >> 6));
        texto += static_cast<char>(0x80 | (codigo & 0x3F));
    } else if (codigo < 0x10000) {
        texto += static_cast<char>(0xE0 | (codigo >> 12));
        texto += static_cast<char>(0x80 | ((codigo >> 6) & 0x3F));
        texto += static_cast<char>(0x80 | (codigo & 0x3F));
    } else {
        texto += static_cast<char>(0xF0 | (codigo >> 18));
        texto += static_cast<char>(0x80 | ((codigo >> 12) & 0x3F));
        texto += static_cast<char>(0x80 | ((codigo >> 6) & 0x3F));
        texto += static_cast<char>(0x80 | (codigo & 0x3F));
    }
    return texto;
}

// The named entities of the registry's texts (the five of XML and the Portuguese letters).
const std::map<std::string, std::uint32_t>& EntidadesNomeadas()
{
    // Built once on first use. The names are case-sensitive, as "Ccedil" and "ccedil" are
    // different letters.
    static const std::map<std::string, std::uint32_t> nomes = {
        {"amp", '&'},     {"lt", '<'},      {"gt", '>'},       {"quot", '"'},    {"apos", '\''},   {"nbsp", 0xA0},
        {"ordm", 0xBA},   {"ordf", 0xAA},   {"deg", 0xB0},     {"Agrave", 0xC0}, {"Aacute", 0xC1}, {"Acirc", 0xC2},
        {"Atilde", 0xC3}, {"Ccedil", 0xC7}, {"Eacute", 0xC9},  {"Ecirc", 0xCA},  {"Iacute", 0xCD}, {"Oacute", 0xD3},
        {"Ocirc", 0xD4},  {"Otilde", 0xD5}, {"Uacute", 0xDA},  {"Uuml", 0xDC},   {"agrave", 0xE0}, {"aacute", 0xE1},
        {"acirc", 0xE2},  {"atilde", 0xE3}, {"ccedil", 0xE7},  {"eacute", 0xE9}, {"ecirc", 0xEA},  {"iacute", 0xED},
        {"oacute", 0xF3}, {"ocirc", 0xF4},  {"otilde", 0xF5},  {"uacute", 0xFA}, {"uuml", 0xFC}};
    return nomes;
}

// The company comes from the database session (GET_EMPRESA), not from the code handed to the
// dialog. Encontrado tells a company without a parameter row from one whose fields are merely
// empty.
ParametrosManager LeParametros(bool& Encontrado)
{
    Query consulta("Q_ParametrosManager", "Data_Base");
    consulta.SQL().Add("SELECT E.CGC, P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_USUARIO, P.EDOC_SENHA ");
    consulta.SQL().Add("  FROM TALVO_NFE.PARAMETROS P, TALVO_FIS.EMPRESA E ");
    consulta.SQL().Add(" WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA ");
    consulta.SQL().Add("   AND P.CODIGO_EMPRESA = TALVO.PKG_TALVO.GET_EMPRESA ");
    consulta.Open();
    Encontrado = !consulta.IsEmpty();
    if (!Encontrado)
        return {};
    // The values are matched to the struct by position. All six are strings, so a changed field
    // order would still compile and send, for example, the group as the user.
    return {consulta.FieldByName("CGC").AsString(),        consulta.FieldByName("EDOC_HOST").AsString(),
            consulta.FieldByName("EDOC_PORTA").AsString(), consulta.FieldByName("EDOC_GRUPO").AsString(),
            consulta.FieldByName("EDOC_USUARIO").AsString(), consulta.FieldByName("EDOC_SENHA").AsString()};
}

std::string EnderecoBase(const ParametrosManager& Parametros)
{
    const std::string host = platform::text::Trim(Parametros.host);
    return (host.substr(0, 4) != "http" ? "http://" + host : host) + ":" + Parametros.porta;
}

// Answers are reused for 24 hours, keyed by the exact CNPJ text and UF, so the same number with
// and without punctuation makes two entries. An empty result tells the caller to ask the Manager.
std::string RespostaEmCache(const std::string& CNPJ, const std::string& UF)
{
    Query consulta("Q_CacheCadastro", "Data_Base");
    consulta.SQL().Add("SELECT XML FROM TALVO.CACHE_CADASTRO ");
    consulta.SQL().Add(" WHERE CNPJ = :CNPJ AND UF = :UF AND DATA >= SYSDATE - 1 ");
    consulta.ParamByName("CNPJ").SetAsString(CNPJ);
    consulta.ParamByName("UF").SetAsString(UF);
    consulta.Open();
    // A stored text without a status is passed over, as it could not be interpreted later.
    for (; !consulta.Eof(); consulta.Next())
        if (!TF_SEFAZ::GetValueTag("cStat", consulta.FieldByName("XML").AsString()).empty())
            return consulta.FieldByName("XML").AsString();
    return {};
}

void GuardaEmCache(const std::string& CNPJ, const std::string& UF, const std::string& Resposta)
{
    Query grava("Q_GravaCacheCadastro", "Data_Base");
    // Deleting before inserting keeps one row per CNPJ and UF. The insert gives no DATA, so the
    // lookup by age relies on the table to fill it. The purge goes back to a midnight: on a
    // Wednesday it removes rows up to Monday 00:00, which are already outside the 24 hours that
    // the lookup accepts.
    grava.SQL().AddStrings({"BEGIN",
                            "  DELETE TALVO.CACHE_CADASTRO WHERE DATA <= TRUNC(SYSDATE - 2);",
                            "  DELETE TALVO.CACHE_CADASTRO WHERE CNPJ = :CNPJ AND UF = :UF;",
                            "  INSERT INTO TALVO.CACHE_CADASTRO (CNPJ, UF, XML) VALUES (:CNPJ, :UF, :XML);",
                            "END;"});
    grava.ParamByName("CNPJ").SetAsString(CNPJ);
    grava.ParamByName("UF").SetAsString(UF);
    grava.ParamByName("XML").SetAsString(Resposta);
    grava.ExecSQL();
}

// Query values travel percent-encoded, so that no CNPJ or group text changes the request.
std::string PedeAoManager(const ParametrosManager& Parametros, const std::string& CNPJ, const std::string& UF)
{
    platform::net::HttpOptions opcoes;
    opcoes.connectTimeout = kTempoLeitura;
    opcoes.totalTimeout = kTempoLeitura;
    platform::net::HttpClient cliente(opcoes);
    // Two different CNPJs travel here: "cnpj" is the company that asks, "CNPJConsCad" the one
    // being looked up.
    platform::net::HttpRequest pedido = platform::net::HttpRequest::Get(
        EnderecoBase(Parametros) + "/ManagerAPIWeb/nfe/conscad?grupo=" + platform::net::UrlEncode(Parametros.grupo) +
        "&cnpj=" + platform::net::UrlEncode(Parametros.cnpjEmpresa) + "&CNPJConsCad=" + platform::net::UrlEncode(CNPJ) +
        "&UF=" + platform::net::UrlEncode(UF));
    // The company and group are sent again as headers, here without percent-encoding, since that
    // belongs only to the URL.
    pedido.headers = {{"encode", "true"}, {"cnpj", Parametros.cnpjEmpresa}, {"grupo", Parametros.grupo}};
    pedido.auth = platform::net::HttpAuth::Basic(Parametros.usuario, Parametros.senha);
    // An exception raised here is caught in ConsultaCadastroManager and becomes the reason for a
    // failed query.
    return platform::net::CheckStatus(cliente.Send(pedido), pedido.method).body;
}

// Finds the word in an upper-case copy and erases at the same position in the original, which
// depends on upper-casing keeping the byte positions. The search restarts after each removal until
// no match is left. Palavra must not be empty: an empty word would match at position 0 forever.
std::string RemoveSemCaixa(std::string Texto, const std::string& Palavra)
{
    for (;;) {
        const std::string maiusculas = platform::text::UpperCase(Texto);
        const auto posicao = maiusculas.find(platform::text::UpperCase(Palavra));
        if (posicao == std::string::npos)
            return Texto;
        Texto.erase(posicao, Palavra.size());
    }
}

// Both the code and the UF must match; a city that is not registered gives an empty name, which
// the callers show as it is.
std::string CidadePorIBGE(const std::string& CodigoMunicipio, const std::string& UF)
{
    Query consulta("Q_CidadeIBGE", "Data_Base");
    consulta.SQL().Add("SELECT DESCRICAO FROM TALVO_FIN.CIDADE ");
    consulta.SQL().Add(" WHERE CODIGO_MUNICIPIO_IBGE = :CODIGO AND UF = :UF ");
    consulta.ParamByName("CODIGO").SetAsString(CodigoMunicipio);
    consulta.ParamByName("UF").SetAsString(UF);
    consulta.Open();
    return consulta.IsEmpty() ? std::string() : consulta.FieldByName("DESCRICAO").AsString();
}

// The city of a registration: its name, else the name of its IBGE code in the answer's UF.
std::string Cidade(const std::string& Bloco, const std::string& UF)
{
    std::string cidade;
    if (TF_SEFAZ::FindString("<xMun>", Bloco))
        cidade = U_SEFAZ::DecodificaEntidades(TF_SEFAZ::GetValueTag("xMun", Bloco));
    // A lone "-" counts as a missing name, so the code is tried then too.
    if ((cidade.empty() || cidade == "-") && TF_SEFAZ::FindString("<cMun>", Bloco))
        cidade = CidadePorIBGE(TF_SEFAZ::GetValueTag("cMun", Bloco), UF);
    return cidade;
}

// Joins street and complement, as "Rua A" and "Sala 2" give "Rua A, Sala 2". The number is left
// out because it has its own field in the registration.
std::string EnderecoDoBloco(const std::string& Bloco)
{
    std::string endereco = U_SEFAZ::DecodificaEntidades(TF_SEFAZ::GetValueTag("xLgr", Bloco));
    const std::string complemento = TF_SEFAZ::GetValueTag("xCpl", Bloco);
    if (!complemento.empty())
        endereco += ", " + U_SEFAZ::DecodificaEntidades(complemento);
    return endereco;
}

}

namespace U_SEFAZ {

// Works in one pass and does not scan its own output again, so "&amp;lt;" becomes the text "&lt;"
// and not "<". Whatever cannot be decoded is copied unchanged.
std::string DecodificaEntidades(const std::string& Texto)
{
    std::string saida;
    for (std::size_t i = 0; i < Texto.size(); ++i) {
        const auto fim = Texto[i] == '&' ? Texto.find(';', i) : std::string::npos;
        // Limits the name between "&" and ";" to 9 characters, so that a loose "&" in a company
        // name does not pair with a distant ";". The limit still admits "#x10FFFF", the longest
        // valid code, and keeps the digits within 32 bits.
        if (fim == std::string::npos || fim - i > 10) {
            saida += Texto[i];
            continue;
        }
        const std::string nome = Texto.substr(i + 1, fim - i - 1);
        std::uint32_t codigo = 0;
        try {
            // "#xE7" is read as hexadecimal and "#231" as decimal, both giving 231; a name without
            // "#" is looked up in the table.
            if (nome.size() > 2 && (nome[1] == 'x' || nome[1] == 'X') && nome[0] == '#')
                codigo = static_cast<std::uint32_t>(std::stoul(nome.substr(2), nullptr, 16));
            else if (nome.size() > 1 && nome[0] == '#')
                codigo = static_cast<std::uint32_t>(std::stoul(nome.substr(1)));
            else if (const auto achada = EntidadesNomeadas().find(nome); achada != EntidadesNomeadas().end())
                codigo = achada->second;
        } catch (const std::exception&) {
            // std::stoul throws when no digits follow the "#"; code 0 then takes the same way as
            // an unknown name.
            codigo = 0;
        }
        // Only the "&" is copied here and the loop goes on with the next character, so "&foo;"
        // comes out whole.
        if (codigo == 0 || codigo > 0x10FFFF) {
            saida += Texto[i];
            continue;
        }
        saida += Utf8(codigo);
        // Jumps to the ";" so that the loop's increment continues right after the entity.
        i = fim;
    }
    return saida;
}

// Expects digits without a hyphen: "12345678" becomes "12345-678". A text of five characters or
// fewer has no second part and is returned as it came.
std::string CEPComHifen(const std::string& CEP)
{
    return CEP.size() > 5 ? CEP.substr(0, 5) + "-" + CEP.substr(5) : CEP;
}

}

// Creates the controls in code, with the form as their owner, and connects the events last, when
// everything the handlers use exists.
TF_SEFAZ::TF_SEFAZ(Component* AOwner) : Form(AOwner, "F_SEFAZ")
{
    const auto posiciona = [](Control* c, int left, int top, int width, int height) {
        c->Left = left;
        c->Top = top;
        c->Width = width;
        c->Height = height;
    };
    Caption = "Consulta Cadastro";
    BorderStyle = platform::ui::BorderStyle::Dialog;
    Position = FormPosition::ScreenCenter;
    Width = 520;
    Height = 276;
    cmbUF = new ComboBox(this, "cmbUF", this);
    // A drop-down list accepts no free text, so the UF sent to the registry is one of these 27.
    cmbUF->Style = ComboStyle::DropDownList;
    cmbUF->Items = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                    "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    posiciona(cmbUF, 184, 26, 60, 21);
    LTipoDocumento = new Label(this, "LTipoDocumento", this);
    posiciona(LTipoDocumento, 8, 8, 160, 16);
    edDocumento = new Edit(this, "edDocumento", this);
    edDocumento->ReadOnly = true;
    posiciona(edDocumento, 8, 26, 168, 21);
    cxButton1 = new Button(this, "cxButton1", this);
    cxButton1->Caption = "&Prosseguir";
    posiciona(cxButton1, 252, 24, 100, 25);
    LProgresso = new Label(this, "LProgresso", this);
    LProgresso->Font.Color = clBlue;
    LProgresso->Caption = "Selecione a UF do cadastro que deseja consultar e clique em \"Prosseguir\".";
    posiciona(LProgresso, 8, 60, 500, 32);
    Panel1 = new Panel(this, "Panel1", this);
    Panel1->Visible = false;
    posiciona(Panel1, 0, 96, 516, 146);
    L_nome = new Label(this, "L_nome", Panel1);
    L_nome->Font.Bold = true;
    posiciona(L_nome, 8, 8, 500, 16);
    R_endereco1 = new RadioButton(this, "R_endereco1", Panel1);
    // The registry's address is the default choice; the postal one has to be picked on purpose.
    R_endereco1->SetChecked(true);
    posiciona(R_endereco1, 8, 28, 500, 20);
    Label1 = new Label(this, "Label1", Panel1);
    Label1->Caption = "Endereço referente ao CEP:";
    posiciona(Label1, 8, 56, 160, 16);
    L_cep = new Label(this, "L_cep", Panel1);
    posiciona(L_cep, 172, 56, 100, 16);
    R_endereco2 = new RadioButton(this, "R_endereco2", Panel1);
    posiciona(R_endereco2, 8, 76, 500, 20);
    b_confirmar = new Button(this, "b_confirmar", Panel1);
    b_confirmar->Caption = "C&onfirmar";
    b_confirmar->Enabled = false;
    posiciona(b_confirmar, 8, 108, 100, 25);
    // Remembers the full height, so it must follow the assignment of Height above. FormShow
    // derives the collapsed one from it: 276 - 146 = 130.
    v_Height = Height;
    // Owned by the form, so that two registry forms never clash on the lookup's name.
    _F_CEP = new TF_CEP(this);

    OnShow = [this](Component* Sender) { FormShow(Sender); };
    cmbUF->OnKeyPress = [this](Component* Sender, char& Key) { cmbUFKeyPress(Sender, Key); };
    cxButton1->OnClick = [this](Component* Sender) { cxButton1Click(Sender); };
    b_confirmar->OnClick = [this](Component* Sender) { b_confirmarClick(Sender); };
}

// The fields are set before ShowModal because FormShow displays them. The return value is the
// result of the query, not the button that closed the dialog; the registration itself stays in
// XMLCadastro for the caller to read.
int TF_SEFAZ::ConsultaNovoCNPJ(double CodigoEmpresa, const std::string& CNPJ)
{
    _CodigoEmpresa = CodigoEmpresa;
    _Documento = CNPJ;
    _TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
    ShowModal();
    return _Resultado;
}

void TF_SEFAZ::FormShow(Component*)
{
    LTipoDocumento->Caption = NomeDocumento();
    edDocumento->SetText(_Documento);
    // Each showing starts collapsed, even if the form was last closed with the answer panel open.
    Height = v_Height - Panel1->Height;
    Panel1->Visible = false;
}

void TF_SEFAZ::cmbUFKeyPress(Component*, char& Key)
{
    // A zeroed key is discarded, so typing a letter does not change the selected UF.
    Key = 0;
}

// The registry's result stays what it answered once the postal code is found: a registration
// not enabled is not told as enabled.
void TF_SEFAZ::cxButton1Click(Component*)
{
    _Resultado = ConsultaCNPJ(_CodigoEmpresa, _Documento, cmbUF->Text());
    // Only an answer with a registration goes on to the postal code; a refused or failed query
    // falls through to the question at the end.
    if (_Resultado == kHabilitado || _Resultado == kNaoHabilitado) {
        Progresso("Validando CEP...");
        if (!XMLCadastro.CEP.empty()) {
            // The lookup returns 0 when found and -1 when the code does not exist; any other value
            // is handled as a communication failure.
            switch (_F_CEP->Consulta(XMLCadastro.CEP)) {
            case -1:
                Progresso("CEP não encontrado!");
                R_endereco2->Enabled = false;
                R_endereco2->Caption = "CEP não encontrado!";
                // Result 3 means that the registry answered but its postal code is unknown. The
                // panel still opens below, and the registry's address can be confirmed.
                _Resultado = 3;
                break;
            case 0: {
                const TDadosCEP& cep = _F_CEP->Dados;
                Progresso("Escolha o endereço e clique em \"Confirmar\".");
                // Enabled again after an earlier query of this dialog found no postal code.
                R_endereco2->Enabled = true;
                R_endereco2->Caption = cep.Endereco + " " + cep.Bairro + " " + cep.Municipio + "-" + cep.UF;
                break;
            }
            default:
                Progresso("Problema de comunicação com WebService CEP. Verifique sua conexão com a Internet e tente "
                          "consultar novamente.");
                // With result 9 the panel is not opened and the user is asked whether to query
                // again.
                _Resultado = 9;
                break;
            }
        }
    }
    if (_Resultado == kHabilitado || _Resultado == kNaoHabilitado || _Resultado == 3) {
        Height = v_Height;
        Panel1->Visible = true;
        b_confirmar->Enabled = true;
        return;
    }
    // "Yes" keeps the dialog open with the focus on the UF, ready for another state; any other
    // answer closes it as cancelled.
    if (MessageDlg("Deseja efetuar nova consulta?", MsgDlgType::Confirmation, mbYesNo) == mrYes) {
        SetActiveControl(cmbUF);
        return;
    }
    ModalResult = mrCancel;
}

void TF_SEFAZ::b_confirmarClick(Component*)
{
    // XMLCadastro already holds the registry's address, so only the postal choice has to change
    // it. The number is cleared because it belonged to the replaced street, while name, IE and
    // postal code stay as the registry gave them.
    if (R_endereco2->Checked()) {
        const TDadosCEP& cep = _F_CEP->Dados;
        XMLCadastro.Endereco = cep.Endereco;
        XMLCadastro.Numero.clear();
        XMLCadastro.Bairro = cep.Bairro;
        XMLCadastro.Cidade = cep.Municipio;
        XMLCadastro.UF = cep.UF;
    }
    ModalResult = mrOk;
}

std::string TF_SEFAZ::NomeDocumento() const
{
    switch (_TipoDocumento) {
    case TTipoDocumentoConsulta::tdIE:
        return "IE";
    case TTipoDocumentoConsulta::tdCPF:
        return "CPF";
    default:
        return "CNPJ";
    }
}

void TF_SEFAZ::Inicializa(double)
{
    // Clears the whole registration, so that no field of an earlier query survives into one that
    // fails or answers with fewer tags.
    XMLCadastro = {};
    _Resultado = -1;
}

bool TF_SEFAZ::FindString(const std::string& sSubString, const std::string& sString)
{
    return sString.find(sSubString) != std::string::npos;
}

// Returns the text between the first opening and the first closing tag of that name: in
// "<cStat>111</cStat>" the value starts at 7, the closing tag at 10, and the result is "111". The
// opening tag must match exactly, so one with attributes is not found. A missing tag, a closing
// tag that comes first and an empty value all give an empty text, which callers cannot tell apart.
std::string TF_SEFAZ::GetValueTag(const std::string& sTag, const std::string& sXML)
{
    const std::string abre = "<" + sTag + ">";
    const std::string fecha = "</" + sTag + ">";
    const auto inicio = sXML.find(abre);
    const auto fim = sXML.find(fecha);
    if (inicio == std::string::npos || fim == std::string::npos)
        return {};
    const auto valor = inicio + abre.size();
    return fim < valor ? std::string() : sXML.substr(valor, fim - valor);
}

void TF_SEFAZ::Progresso(const std::string& Texto)
{
    LProgresso->Caption = Texto;
    // Lets the label repaint while the query blocks the form. Other waiting events are handled
    // here too, so code around this call must not assume that nothing else ran.
    App().ProcessMessages();
}

// Fills only the record it is given. Missing parameters, an error text from the Manager and an
// exception during the request all end alike: both status fields empty and the reason in
// MotivoRetorno. Reading the parameters and the cache happens outside the try, so exceptions there
// reach ConsultaCNPJ, which handles them the same way.
void TF_SEFAZ::ConsultaCadastroManager(const std::string& CNPJ, const std::string& UF, TXMLCadastro& Cadastro)
{
    bool encontrado = false;
    const ParametrosManager parametros = LeParametros(encontrado);
    if (!encontrado) {
        Cadastro.SituacaoCadastro.clear();
        Cadastro.SituacaoRetorno.clear();
        Cadastro.MotivoRetorno = "Parametros NFE não configurado para a empresa";
        return;
    }
    const std::string cache = RespostaEmCache(CNPJ, UF);
    try {
        Cadastro.XML = !cache.empty() ? cache : PedeAoManager(parametros, CNPJ, UF);
        // Stores only a fresh answer that fits the column and has a status, so an error text is
        // not repeated from the cache for a day.
        if (cache.empty() && Cadastro.XML.size() <= kMaximoCache && !GetValueTag("cStat", Cadastro.XML).empty())
            GuardaEmCache(CNPJ, UF, Cadastro.XML);
        const std::string& resposta = Cadastro.XML;
        if (FindString("EXCEPTION", resposta) || FindString("EspdManNFeException", resposta)) {
            Cadastro.SituacaoCadastro.clear();
            Cadastro.SituacaoRetorno.clear();
            std::string motivo = resposta;
            // The longer word goes first: removal ignores case, so taking out "EXCEPTION" first
            // would leave "EspdManNFe" behind. "EXCEPTION|EspdManNFeException;Falha" is reduced to
            // "Falha".
            for (const char* palavra : {"EspdManNFeException", "EXCEPTION", "|", ";"})
                motivo = RemoveSemCaixa(motivo, palavra);
            Cadastro.MotivoRetorno = motivo;
            return;
        }
        // The registration's tags are read from its own block, because tags such as UF also occur
        // in the answer around it. Status and reason belong to the answer as a whole. With several
        // registrations this is the first block, and ConsultaVariosCadastros reads them again.
        const std::string infCad = GetValueTag("infCad", resposta);
        Cadastro.SituacaoCadastro = GetValueTag("cSit", infCad);
        Cadastro.SituacaoRetorno = GetValueTag("cStat", resposta);
        Cadastro.MotivoRetorno = GetValueTag("xMotivo", resposta);
        Cadastro.Nome = U_SEFAZ::DecodificaEntidades(GetValueTag("xNome", infCad));
        Cadastro.Fantasia = U_SEFAZ::DecodificaEntidades(GetValueTag("xFant", infCad));
        Cadastro.CNPJ = GetValueTag("CNPJ", infCad);
        Cadastro.IE = GetValueTag("IE", infCad);
        Cadastro.Endereco = EnderecoDoBloco(infCad);
        Cadastro.Numero = GetValueTag("nro", infCad);
        Cadastro.Bairro = U_SEFAZ::DecodificaEntidades(GetValueTag("xBairro", infCad));
        Cadastro.UF = GetValueTag("UF", infCad);
        Cadastro.Cidade = Cidade(infCad, GetValueTag("UF", resposta));
        // Reduced to digits so that CEPComHifen can place the hyphen later.
        Cadastro.CEP = U_TALVO::SomenteDigitos(GetValueTag("CEP", infCad));
        Cadastro.RegimeApuracao = GetValueTag("xRegApur", infCad);
        Cadastro.CNAE = GetValueTag("CNAE", infCad);
    } catch (const std::exception& erro) {
        Cadastro.SituacaoCadastro.clear();
        Cadastro.SituacaoRetorno.clear();
        Cadastro.MotivoRetorno = erro.what();
    }
}

// Reads XMLCadastro, so it must run after the registration has been copied there.
void TF_SEFAZ::MostraEndereco()
{
    L_nome->Caption = XMLCadastro.Nome;
    R_endereco1->Caption = XMLCadastro.Endereco + " " + XMLCadastro.Numero + " " + XMLCadastro.Bairro + " " +
                           XMLCadastro.Cidade + "-" + XMLCadastro.UF;
    L_cep->Caption = XMLCadastro.CEP;
}

// Status "111" is an answer with one registration and "112" one with several. The other codes are
// a refusal, and an empty status means that the query did not get through.
int TF_SEFAZ::ConsultaCNPJ(double CodigoEmpresa, const std::string& CNPJ, const std::string& UF)
{
    Progresso("Incializando variáveis de ambiente");
    Inicializa(CodigoEmpresa);
    _TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
    _Documento = CNPJ;
    Progresso("Manager eDoc Consultando Sefaz");
    // A separate record receives the query, so XMLCadastro takes the complete data only for status
    // "111"; otherwise it gets just the XML, the status and the reason.
    TXMLCadastro cadastro;
    try {
        ConsultaCadastroManager(CNPJ, UF, cadastro);
        XMLCadastro.XML = cadastro.XML;
        Progresso("Analisando retorno");
        XMLCadastro.SituacaoRetorno = cadastro.SituacaoRetorno;
        XMLCadastro.MotivoRetorno = cadastro.MotivoRetorno;
        Progresso("Retorno: " + cadastro.SituacaoRetorno + " - " + cadastro.MotivoRetorno);
    } catch (const std::exception& erro) {
        XMLCadastro.SituacaoRetorno.clear();
        XMLCadastro.MotivoRetorno = erro.what();
        Progresso("Conexão com eDoc falhou");
    }
    if (XMLCadastro.SituacaoRetorno == "111") {
        const std::string xml = XMLCadastro.XML;
        XMLCadastro = cadastro;
        XMLCadastro.XML = xml;
        XMLCadastro.CEP = U_SEFAZ::CEPComHifen(XMLCadastro.CEP);
        MostraEndereco();
        return XMLCadastro.SituacaoCadastro == "1" ? kHabilitado : kNaoHabilitado;
    }
    if (XMLCadastro.SituacaoRetorno == "112")
        return ConsultaVariosCadastros(CNPJ);
    // No status at all is a query that failed before SEFAZ answered.
    return XMLCadastro.SituacaoRetorno.empty() ? kNaoConsultado : kRecusada;
}

// Several registrations: the customer's own, else the first enabled one, else the last read;
// an answer without any registration block counts as not consulted.
int TF_SEFAZ::ConsultaVariosCadastros(const std::string& CNPJ)
{
    // Both sides are compared as digits only, so punctuation in the customer table or in the
    // argument does not matter. A CNPJ that is not yet a customer leaves the registration number
    // empty.
    Query cliente("Q_IECliente", "Data_Base");
    cliente.SQL().Add("SELECT TALVO.SO_NUMERO(INSCRICAO_ESTADUAL) IE FROM TALVO_FIN.CLIENTE ");
    cliente.SQL().Add(" WHERE TALVO.SO_NUMERO(CGC) = :CNPJ ");
    cliente.ParamByName("CNPJ").SetAsString(U_TALVO::SomenteDigitos(CNPJ));
    cliente.Open();
    const std::string ieCliente = cliente.IsEmpty() ? std::string() : cliente.FieldByName("IE").AsString();

    std::string resto = XMLCadastro.XML;
    int resultado = kNaoConsultado;
    // Each pass cuts the text through the next closing tag, so it gets shorter every time and the
    // loop ends.
    while (!resto.empty() && FindString("</infCad>", resto)) {
        const auto fim = resto.find("</infCad>") + std::string("</infCad>").size();
        const auto inicio = resto.find("<infCad>");
        // A closing tag without an opening one before it gives an empty block, which is skipped
        // below.
        const std::string bloco = inicio < fim ? resto.substr(inicio, fim - inicio) : std::string();
        resto.erase(0, fim);
        if (!FindString("<infCad>", bloco))
            continue;
        XMLCadastro.SituacaoCadastro = GetValueTag("cSit", bloco);
        XMLCadastro.Nome = U_SEFAZ::DecodificaEntidades(GetValueTag("xNome", bloco));
        XMLCadastro.Fantasia = U_SEFAZ::DecodificaEntidades(GetValueTag("xFant", bloco));
        XMLCadastro.CNPJ = GetValueTag("CNPJ", bloco);
        XMLCadastro.IE = GetValueTag("IE", bloco);
        XMLCadastro.RegimeApuracao = GetValueTag("xRegApur", bloco);
        XMLCadastro.CNAE = GetValueTag("CNAE", bloco);
        XMLCadastro.UF = GetValueTag("UF", bloco);
        if (FindString("<ender>", bloco)) {
            XMLCadastro.Endereco = EnderecoDoBloco(bloco);
            XMLCadastro.Numero = GetValueTag("nro", bloco);
            XMLCadastro.Bairro = U_SEFAZ::DecodificaEntidades(GetValueTag("xBairro", bloco));
            XMLCadastro.Cidade = Cidade(bloco, XMLCadastro.UF);
            XMLCadastro.CEP = U_SEFAZ::CEPComHifen(GetValueTag("CEP", bloco));
            MostraEndereco();
        }
        // Follows the block just copied into XMLCadastro, so when the loop ends without an early
        // return the code still describes the registration that is held.
        resultado = XMLCadastro.SituacaoCadastro == "1" ? kHabilitado : kNaoHabilitado;
        if (XMLCadastro.IE == ieCliente || resultado == kHabilitado)
            return resultado;
    }
    return resultado;
}

// The host's own window opens the dialog while the order entry that calls it is not built.
#define TALVO_EXPORT extern "C" __attribute__((visibility("default")))

// Exported with C linkage, so a host can find it by its plain name. A null pointer is taken as an
// empty CNPJ, and the company 0 has no effect, since the parameters come from the session's
// company. The form is released on return and its result is not passed on.
TALVO_EXPORT void ConsultaCadastroSefaz(const char* CNPJ)
{
    const Owned<TF_SEFAZ> consulta(Create<TF_SEFAZ>(&App()));
    consulta->ConsultaNovoCNPJ(0, CNPJ ? CNPJ : "");
}
