/*
 * Prints the divergences of the XML import for one company and day, and opens a note's DANFE as a
 * PDF. DefineRelatorioDivergencia sets the query and the layout, B_NovoClick binds the parameters
 * and runs the preview, and the before-print handler fills the parts known only then, finding them
 * by the names the layout gave them. btnPreviewClick works apart from the report: it borrows the
 * connection of the note list form, asks the manager for the PDF's address, downloads it to the
 * temporary folder and opens it. DivergenciasImportacaoXML runs the report on a form that it
 * creates and frees itself.
 */
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Arquivos.h"
#include "platform/net/Http.h"
#include "platform/net/Url.h"
#include "platform/text/DateTime.h"
#include "platform/text/Strings.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

#include <cctype>
#include <filesystem>
#include <stdexcept>

namespace r = platform::report;
using namespace platform::ui;

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DefineRelatorioDivergencia()
{
    // Both joins are inner, so a divergence whose return code is missing from DIVERGENCIAS_SEFAZ,
    // or whose company is missing from EMPRESA, does not appear. B_NovoClick binds the two
    // parameters.
    Q_Divergencia.SQL().AddStrings(
        {"SELECT X.DATA_IMPORTACAO, X.USUARIO_IMPORTACAO, X.CHAVE_NFE, X.CODIGO_EMPRESA, X.CODIGO_RETORNO_SEFAZ,",
         "       S.DESCRICAO_SEFAZ, E.RAZAO_SOCIAL",
         "  FROM TALVO_MAT.DIVERGENCIA_XML X, TALVO_MAT.DIVERGENCIAS_SEFAZ S, TALVO_FIS.EMPRESA E",
         " WHERE X.CODIGO_RETORNO_SEFAZ = S.CODIGO_RETORNO_SEFAZ AND X.CODIGO_EMPRESA = E.CODIGO_EMPRESA",
         "   AND E.CODIGO_EMPRESA = :CODIGO_EMPRESA AND X.DATA_IMPORTACAO = :DATA_IMPORTACAO"});
    auto& R = ppRDivergencia;
    R.page = r::PageSetup::A4();
    R.page.margin_top = R.page.margin_left = R.page.margin_right = R.page.margin_bottom = 6.35;
    R.data = &ppDBDivergencia;
    R.page_header.height = 40;
    auto& titulo = R.page_header.Add(
        r::Label(0, 2, 197, 7, "RELATÓRIO DE DIVERGENCIAS DA IMPORTAÇÃO DO XML DA NFe - ENTRADA"));
    titulo.font.size = 12;
    titulo.font.bold = true;
    auto& logo = R.page_header.Add(r::Image(78, 10, 40, 16));
    // ppRDivergenciaBeforePrint finds the image by this name, so a rename has to be made in both
    // places.
    logo.name = "ppImage1";
    logo.stretch = true;
    R.page_header.Add(r::Label(0, 28, 18, 5, "Empresa:")).font.bold = true;
    R.page_header.Add(r::DBText(19, 28, 178, 5, "RAZAO_SOCIAL"));
    // The captions here and the fields in campos share the same left offsets (0, 28, 58, 86, 140).
    // Moving a column means changing both lists.
    const std::pair<double, const char*> colunas[] = {{0, "Data Importação"},     {28, "Usuário"},
                                                      {58, "Cód. Divergencia"},   {86, "Descrição Divergencia"},
                                                      {140, "Chave NFe"}};
    for (const auto& [esquerda, legenda] : colunas)
        R.page_header.Add(r::Label(esquerda, 35, 54, 5, legenda)).font.bold = true;
    R.detail.height = 5;
    const std::pair<double, const char*> campos[] = {{0, "DATA_IMPORTACAO"},      {28, "USUARIO_IMPORTACAO"},
                                                     {58, "CODIGO_RETORNO_SEFAZ"}, {86, "DESCRICAO_SEFAZ"},
                                                     {140, "CHAVE_NFE"}};
    // The last column is 57 wide so that it ends at 140 + 57 = 197, the right edge of the title.
    // Only the first column, the date, gets a display format.
    for (const auto& [esquerda, campo] : campos)
        R.detail.Add(r::DBText(esquerda, 0, esquerda == 140 ? 57 : 52, 5, campo, esquerda == 0 ? "dd/mm/yyyy" : ""));
    R.page_footer.height = 8;
    R.page_footer.Add(r::Label(0, 1, 60, 5, "Sistemas Corporativos - TALVO"));
    // Left blank here, because the user's name is written into it before each print.
    R.page_footer.Add(r::Label(62, 1, 60, 5, "")).name = "ppLabel2";
    R.page_footer.Add(r::Label(124, 1, 16, 5, "Emissão:"));
    R.page_footer.Add(r::SystemData(140, 1, 30, 5, r::SystemKind::DateTime)).display_format = "dd/mm/yyyy hh:nn";
    R.page_footer.Add(r::SystemData(172, 1, 12, 5, r::SystemKind::PageNumber));
    R.page_footer.Add(r::SystemData(185, 1, 12, 5, r::SystemKind::PageCount));
    R.BeforePrint = [this](r::Report&) { ppRDivergenciaBeforePrint(); };
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::B_NovoClick(Component*)
{
    // The query is closed before its parameters change, so that Open runs it again with the new
    // company and date.
    Q_Divergencia.Close();
    Q_Divergencia.ParamByName("CODIGO_EMPRESA").SetAsFloat(CodigoEmpresa);
    Q_Divergencia.ParamByName("DATA_IMPORTACAO").SetAsDateTime(platform::text::Today());
    Q_Divergencia.Open();
    const Owned<TF_Preview> preview(Create<TF_Preview>(this));
    preview->Execute(ppRDivergencia);
}

// The logo is loaded at the first print only, while the user's name is written at every print.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ppRDivergenciaBeforePrint()
{
    auto& logo = ppRDivergencia.page_header.Find("ppImage1");
    if (logo.visible && LogoCarregado == 0) {
        // Set before the attempt, so a load that fails is not tried again at the next print.
        LogoCarregado = 1;
        try {
            if (const auto imagem = U_TALVO::LogotipoEmpresa())
                logo.image_data.assign(imagem->begin(), imagem->end());
        } catch (const std::exception&) {
            // the report goes without the logo
        }
        // The platform's image draws only a loaded picture.
        logo.visible = !logo.image_data.empty();
    }
    ppRDivergencia.page_footer.Find("ppLabel2").text = "Usuário: " + U_TALVO::UsuarioAtual();
}

namespace {

// The manager's answer names the PDF: only a web address is taken.
std::string EnderecoDanfe(const std::string& Resposta)
{
    const std::string endereco = platform::text::Trim(Resposta);
    const std::string minusculo = platform::text::LowerCase(endereco);
    if (minusculo.rfind("http://", 0) != 0 && minusculo.rfind("https://", 0) != 0)
        throw std::runtime_error("O Manager não devolveu o endereço do DANFE: " + endereco);
    return endereco;
}

}

// An open note list form is reused with its connection. Otherwise one is created, kept in
// ListaPropria and published through the global pointer, so later clicks find it.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnPreviewClick(Component*)
{
    if (!F_Nota_Entrada_Novo) {
        ListaPropria.reset(Create<TF_Nota_Entrada_Novo>(nullptr));
        F_Nota_Entrada_Novo = static_cast<TF_Nota_Entrada_Novo*>(ListaPropria.get());
    }
    auto& lista = *F_Nota_Entrada_Novo;
    // An empty server address means that the list has not connected yet. The company is selected
    // before connecting.
    if (lista.ServerURL.empty()) {
        lista.AbreEmpresas();
        lista.SelecionaEmpresa(CodigoEmpresa);
        lista.ConectarManager();
    }
    // Only letters and digits go into the file name, so a separator inside the key cannot alter
    // the path. A key made of digits alone stays as it is.
    std::string nome;
    for (const char c : nChaveAcesso)
        if (std::isalnum(static_cast<unsigned char>(c)))
            nome += c;
    const auto arquivo = std::filesystem::temp_directory_path() / (nome + ".pdf");
    auto pedido = platform::net::HttpRequest::Get(lista.ServerURL + "/ManagerAPIWeb/nfe/imprime?ChaveNota=" +
                                                  platform::net::UrlEncode(nChaveAcesso) + "&Url=1");
    pedido.auth = lista.Autenticacao;
    pedido.headers = lista.CabecalhosManager;
    // CheckStatus stands between the answer and its use, and EnderecoDanfe then refuses a body
    // that is not a web address before anything is downloaded.
    const std::string endereco = EnderecoDanfe(platform::net::CheckStatus(lista.IdHTTP1.Send(pedido), "GET").body);
    // The manager's answer names any address: its account goes to the manager only.
    lista.IdHTTP1.DownloadToFile(platform::net::HttpRequest::Get(endereco), arquivo);
    if (!U_TALVO::AbreArquivo(arquivo.string()))
        throw std::runtime_error("Não foi possível abrir o DANFE: " + arquivo.string());
}

// The host's own window's road to the day's divergence report, whose button the import form keeps hidden.
extern "C" __attribute__((visibility("default"))) void DivergenciasImportacaoXML()
{
    const Owned<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> form(
        Create<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(nullptr));
    // The company has to be set before the click, since B_NovoClick binds CodigoEmpresa to the
    // query.
    form->CodigoEmpresa = U_TALVO::EmpresaAtual().AsFloat();
    form->B_NovoClick(form->B_Novo);
}
