#pragma once

#include "core/C_Print_Form.h"
#include "platform/component/Component.h"
#include "platform/db/Query.h"
#include "platform/print/RDprint.h"
#include "platform/text/DateTime.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

class TF_eDoc;

// The note a certificate or guide is printed for, as the console hands it over: the note's
// key and printed number, its company, and the issuing company's city and name.
struct NotaOrigem {
    double SEQUENCIAL_NOTA_SAIDA = 0;
    double NOTA_SAIDA = 0;
    double CODIGO_EMPRESA = 0;
    std::string CIDADE;
    std::string NOME_EMPRESA;
};

// "Parâmetros de Impressão do Certificado / Guia": series, temperature, copies, seal and
// transport of one note's sanitary certificate or transit guide, printed by the layout the
// configuration names.
class TF_Rel_Nota_Avulsa_Certificado_Inspecao : public TF_Print_Form {
public:
    TF_Rel_Nota_Avulsa_Certificado_Inspecao(platform::ui::Component* AOwner, NotaOrigem Nota);

    platform::db::Query& Q_Relatorio = Own<platform::db::Query>("Q_Relatorio", "Data_Base");
    platform::ui::Label* Label4;
    platform::ui::Edit* edSerie;
    platform::ui::Label* Label5;
    platform::ui::Edit* edGrau1;
    platform::ui::Edit* edGrau2;
    platform::ui::Label* Label6;
    platform::ui::NumEdit* edVias;
    platform::ui::Label* Label9;
    platform::ui::Label* Label7;
    platform::ui::Memo* Memo1;
    platform::db::Query& Q_Verifica_Imprime_Dados = Own<platform::db::Query>("Q_Verifica_Imprime_Dados", "Data_Base");
    platform::print::TRDprint RDprint1;
    platform::ui::Label* Label1;
    platform::ui::Label* Label2;
    platform::ui::Label* Label3;
    platform::ui::Edit* edMeioTransporte;
    platform::ui::Edit* edPlaca;
    platform::ui::Edit* edNumeroLacre;
    platform::ui::Label* Label8;
    platform::ui::RadioGroup* rgTipoDocumento;
    // Hours and minutes.
    platform::ui::MaskEdit* edHoraLacre;
    platform::db::Query& Q_Parametro_Impressao = Own<platform::db::Query>("Q_Parametro_Impressao", "Data_Base");
    platform::db::Query& Q_RelatorioBexaldo = Own<platform::db::Query>("Q_RelatorioBexaldo", "Data_Base");
    platform::ui::Edit* EdtSif;
    platform::ui::Label* LblSIF;
    platform::ui::Label* Label10;
    platform::ui::Edit* edtEstabelecimentoOrigem;

    int LinIni = 0, Lin = 0;
    int Col = 0;
    double Total_Quantidade = 0;
    double Total_Peso = 0;
    double Total_Formulario_Qtde = 0, Total_Formulario_Peso = 0;
    std::string Consignatario_Ini, Consignatario_Fim;
    std::string Destino_Ini, Destino_Fim;
    bool ImprimeDiversos = false;
    bool ChecouDiversos = false;
    int layout_comestivel = 0;

    const NotaOrigem& Nota() const { return nota_; }
    // The seal time as a time of day; 0 when the edit holds no time.
    platform::text::DateTime HoraLacre() const;

    void FormShow(platform::ui::Component* Sender) override;
    void B_VisualizaClick(platform::ui::Component* Sender);
    // What a press does before it opens the job, for the guide (else the certificate) layout of
    // that export name: the product query opened (a note without products refused), the preview
    // choice and the page geometry of the layout.
    void PreparaImpressao(bool Guia, const std::string& Layout, bool Previa);

    // The edible-products flag of the note's products, by the note's key; the inedible kind
    // comes first, so a mixed note counts as inedible.
    int VerificaProdutoComestivelNaoComestivel();

    void VerificaDiversos();
    std::string RemoveChar(const std::string& Line) const;
    void ImprimeTotaisCertificadoSanitario();
    void ImprimeTotaisGuiaTransitoBexaldo();
    void ImprimeTotaisCertificadoSanitarioNorvasco();
    void ImprimeTotaisGuiaTransitoNorvasco();
    void ImprimeTotaisGuiaTransitoCordanel();

private:
    void ExecutaImpressaoCertificado();
    void ExecutaImpressaoGuia();
    void AplicaGeometriaGuia(const std::string& Nome);
    void AplicaGeometriaCertificado(const std::string& Nome);
    // Opens the job, runs the layout and closes the job; a layout that fails leaves no job.
    void Imprime(void (TF_Rel_Nota_Avulsa_Certificado_Inspecao::*Executa)());

    NotaOrigem nota_;
};

// The form's global variable; its address is what every layout receives.
extern platform::component::ComponentRef<TF_Rel_Nota_Avulsa_Certificado_Inspecao> F_Rel_Nota_Avulsa_Certificado_Inspecao;

namespace U_Rel_Nota_Avulsa_Certificado_Inspecao {

inline constexpr const char* kInformeTipo = "Informe o tipo de Documento para imprimir!";
inline constexpr const char* kSemProdutos = "Não há produtos para imprimir!";

// The form behind a layout's argument.
TF_Rel_Nota_Avulsa_Certificado_Inspecao& Formulario(void* FormVar);

// The product query of the note; with the product-and-SIF code and without the issue date
// for the alternative query.
std::vector<std::string> SqlRelatorio(bool ComCodigoProdutoSif);

// Page geometry of a configured layout name: what a row sets, the rest left as it stands.
struct Geometria {
    std::vector<const char*> Nomes;
    int Linhas = 0;   // 0: not set
    int Colunas = 0;  // 0: not set
    int Lpp = -1;     // -1: not set
    int Fonte = -1;   // -1: not set
    // Drovane's guide: the edible layout's values, chosen by the note's products.
    int LinhasComestivel = 0, ColunasComestivel = 0, LppComestivel = -1;
};
const std::vector<Geometria>& GeometriaGuia();
const std::vector<Geometria>& GeometriaCertificado();
// The first row naming exactly that name; null when none.
const Geometria* ProcuraGeometria(const std::vector<Geometria>& Tabela, const std::string& Nome);

// The edible-products flag (COMESTIVEL) of the note's products, by the note's key, from a
// statement tagged with `Etiqueta`; the inedible kind comes first, so a mixed note counts as
// inedible. A note without products shows the message and ends the run silently.
int ComestivelNota(const std::string& Etiqueta, double SequencialNota);

// The firm's short name the Bexaldo block prints ([certificados] firma_quessa).
std::string FirmaBexaldo();

// Opens the form for the note, modally, and releases it.
void MostraCertificado(const NotaOrigem& Nota);

// The note on the current row of the fiscal-document console's selection.
NotaOrigem NotaDaSelecao(TF_eDoc& Console);

}
