#pragma once

#include "core/C_Print_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/os/DocumentTemplate.h"
#include "platform/report/Report.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The engine of document models: office templates filled from the model's own queries, or
// report templates previewed and printed with them.
namespace U_ImprimeDocumento {

inline constexpr const char* kSemSoftware = "Não existe nenhum Software necessário para visualizar o documento!\r"
                                            "Verifique a instalação do Microsoft Office ou OpenOffice";
inline constexpr const char* kModeloInacessivel =
    "Não foi possível acessar o modelo do OpenOffice.\r\nVerifique se existe layout do modelo cadastrado ou se o "
    "mesmo não está sendo visualizado!";
inline constexpr const char* kProblemaModelo = "Problemas ao buscar o modelo. Verifique o cadastro de modelos!";
inline constexpr const char* kAdvertencia = ".:: Advertência ::.";
inline constexpr const char* kAviso = ".:: Aviso ::.";

// The data objects of one model: a query and a data source per data query, masters first.
class ObjetosModelo {
public:
    // The queries are named Prefixo + the query's name ("RBqry_", "RBspd_").
    ObjetosModelo(platform::ui::Component& Dono, std::string Prefixo);
    ~ObjetosModelo();

    // Discards the earlier objects and creates the model's. With Tipados each query parameter
    // named by a model parameter takes its type and, unless internal, its default value.
    void Cria(double IdModelo, bool Tipados);
    void Descarta();
    const std::vector<platform::db::Query*>& Queries() const { return queries_; }
    std::vector<platform::db::Query*> Masters() const;
    // The query of that model name, or null.
    platform::db::Query* Consulta(const std::string& Nome) const;
    // The model name of a query.
    std::string Nome(const platform::db::Query& Q) const;

private:
    platform::ui::Component& dono_;
    std::string prefixo_;
    std::vector<platform::db::Query*> queries_;
    std::vector<platform::db::DataSource*> fontes_;
    std::map<const platform::db::Query*, std::string> nomes_;
    std::vector<platform::db::Query*> masters_;
};

// The folder documents and templates are written to: under the configured temporary folder,
// readable by its owner only.
std::filesystem::path DiretorioTemporario();
// Writes the model's template under the folder; the file written.
std::filesystem::path GravaModelo(const platform::text::Variant& Modelo, const std::filesystem::path& Pasta,
                                  const std::string& NomeArquivo);
// "<<FIELD>>" of every field of the current row replaced by the field's text.
void PreencheCampos(platform::os::TemplateDocument& Documento, const platform::db::Dataset& Linha);

// The documents of an office model: one per row of every master (each master reopened first),
// the template's own when the model has none and SemMaster allows it.
struct DocumentoModelo {
    std::unique_ptr<platform::os::TemplateDocument> documento;
    std::filesystem::path arquivo;
};
std::vector<DocumentoModelo> PreencheDocumentos(platform::os::TemplateEngine& Engine,
                                                const std::filesystem::path& Modelo, ObjetosModelo& Objetos,
                                                bool SemMaster);
// Shows the documents, or prints each and removes it.
void EntregaDocumentos(platform::os::TemplateEngine& Engine, std::vector<DocumentoModelo>& Documentos, bool Visualizar,
                       const std::string& Impressora, int Copias);

// A report model: the stored template (kept by description) with the model's queries as its
// data, each the pipeline "RBpp_" + the query's name that the template calls by the query's name.
struct RelatorioModelo {
    std::map<std::string, std::unique_ptr<platform::report::DataPipeline>> pipelines;
    std::unique_ptr<platform::report::Report> relatorio;
};
RelatorioModelo CarregaRelatorio(double IdModelo, ObjetosModelo& Objetos);

}

// "Impressão de Documentos": a model chosen by number, its parameters typed in a panel built
// from the model, the documents shown or printed.
class TF_ImprimeDocumento : public TF_Print_Form5 {
public:
    explicit TF_ImprimeDocumento(platform::ui::Component* AOwner);
    ~TF_ImprimeDocumento() override;

    std::string NovoDocumento;
    std::string AntigoDocumento;
    std::filesystem::path DiretorioTemp;
    // The report of a report model with its pipelines, made anew for each run.
    U_ImprimeDocumento::RelatorioModelo CurrentReport;

    platform::db::Query& qryParametros = Own<platform::db::Query>("qryParametros", "Data_Base");
    platform::db::Query& Q_Reports = Own<platform::db::Query>("Q_Reports", "Data_Base");
    platform::ui::Edit* edtDocumento;
    platform::ui::SpeedButton* btnDocumento;
    platform::ui::Label* lblDocumento;
    platform::ui::GroupBox* gbParametros;

    void ImprimeDocumentoSemTela(double ID, const platform::db::ParamList& Params, platform::ui::Component* Sender);
    void VisualizaDocumentoSemTela(double ID, const platform::db::ParamList& Params, platform::ui::Component* Sender);

    void B_VisualizaClick(platform::ui::Component* Sender);
    void btnDocumentoClick(platform::ui::Component* Sender);
    void edtDocumentoExit(platform::ui::Component* Sender);
    void FormClose(platform::ui::Component* Sender);

private:
    U_ImprimeDocumento::ObjetosModelo objetos_;
    std::map<std::string, std::string> pesquisas_;

    void LimpaPainel();
    void ConstroiPainel();
    void CriaParametro(platform::db::Dataset& Parametro);
    void Cresce(int Pixels);
    std::string SqlPesquisa(const std::string& Nome);
    void PesquisaValor(const std::string& Nome);
    void PesquisaLista(const std::string& Nome);
    void DescricaoValor(const std::string& Nome);
    void AplicaPainel();
    void GravaListas();
    void Executa(bool Visualizar);
    void ExecutaModelo(bool Visualizar);
    void CopiaParametros(double ID, const platform::db::ParamList& Params);
};

extern platform::ui::ComponentRef<TF_ImprimeDocumento> F_ImprimeDocumento;
