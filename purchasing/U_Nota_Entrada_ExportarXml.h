#pragma once

#include "core/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/text/DateTime.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

class TF_Nota_Entrada_Novo;

namespace U_Nota_Entrada_ExportarXml {

inline constexpr const char* kSemSelecao = "Não há notas fiscais selecionadas.";
inline constexpr const char* kSemCaminho =
    "É necessário configurar o Caminho Base na aba \"Importação XML\" dos Parâmetros Fiscais.";
inline constexpr const char* kPergunta = "Deseja exportar o arquivo XML das Notas selecionadas?";

// A key or CNPJ that cannot name a folder or file.
class EExportaXml : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The digits of a CNPJ written with or without its mask; anything else is refused.
std::string CnpjPasta(const std::string& Cgc);
// Base/CNPJ/yyyy-mm/NF<key>.xml; the key must be 44 digits.
std::filesystem::path ArquivoXml(const std::string& Base, const std::string& Cnpj, platform::text::DateTime Entrada,
                                 const std::string& Chave);
// Writes the XML unless the file exists; true when written.
bool GravaXml(const std::filesystem::path& Arquivo, const std::string& Xml);
// The list's button: the dialog on the server's date, with the list's company, colours and number mask.
void Abre(TF_Nota_Entrada_Novo& Lista);

}

// "Exportar XML": the period's purchase invoices with a stored supplier XML, ticked and written
// into the company's fiscal folder tree.
class TF_Nota_Entrada_ExportarXml : public TF_DetailGrid5 {
public:
    TF_Nota_Entrada_ExportarXml(platform::ui::Component* AOwner, TF_Nota_Entrada_Novo& Lista);
    ~TF_Nota_Entrada_ExportarXml() override;

    platform::db::Query& Q_Empresa = Own<platform::db::Query>("Q_Empresa", "Data_Base");
    platform::db::Query& Q_Nota_Entrada = Own<platform::db::Query>("Q_Nota_Entrada", "Data_Base");
    platform::db::DataSource& DS_Nota_Entrada = Own<platform::db::DataSource>("DS_Nota_Entrada", &Q_Nota_Entrada);

    platform::ui::ComboBox* Combo_Empresa;
    platform::ui::DateEdit* DataInicialEd;
    platform::ui::DateEdit* DataFinalEd;
    platform::ui::Label* lblCaminho;
    platform::ui::DBGrid* view_Notas;
    platform::ui::Label* lblAbertas;
    platform::ui::Label* lblAdvertencias;
    platform::ui::Label* lblDivergentes;
    platform::ui::Label* lblCanceladas;
    platform::ui::Label* lblDenegadas;
    platform::ui::Label* lblFechadas;

    // The companies of the combo, 0 for "<Todas>", in its order.
    std::vector<double> CodigosEmpresa;
    // The document number's display format; empty for none.
    std::string MascaraDocumento;

    void AtualizaDados();
    void B_GravaClick(platform::ui::Component* Sender) override;
    void Combo_EmpresaChange(platform::ui::Component* Sender);
    // Ticks (1), unticks (0) or flips (-1) every row.
    void Marca(int Valor);
    // The text colour of a row: its state's legend label; black for another letter.
    platform::ui::TColor CorSituacao(const std::string& Situacao) const;

private:
    TF_Nota_Entrada_Novo& lista_;
    double EmpresaCombo() const;
    void MostraCaminho();
    void AbreNotas();
    bool HaSelecionadas();
    void Exporta(const std::string& Base, const std::string& Cnpj);
};
