#pragma once

#include "core/C_Filter.h"
#include "finance/gbCobranca.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/print/RDprint.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include "platform/text/DateTime.h"

#include <string>
#include <vector>

// "Detalhe Nota Faturada": the bank slips of the open titles of one manifest's notes, printed
// through the export the bank names.
namespace U_Nota_Faturada_Detalhe_Impressao {
struct FontesTitulo;
}

class TF_Nota_Faturada_Detalhe_Impressao : public TFilter {
public:
    explicit TF_Nota_Faturada_Detalhe_Impressao(platform::ui::Component* AOwner,
                                                std::string AName = "F_Nota_Faturada_Detalhe_Impressao");
    ~TF_Nota_Faturada_Detalhe_Impressao() override;

    platform::db::Query& Q_Nota = Own<platform::db::Query>("Q_Nota", "Data_Base");
    platform::db::DataSource& DS_Nota = Own<platform::db::DataSource>("DS_Nota", &Q_Nota);
    platform::db::Query& Q_NotaZidovuve = Own<platform::db::Query>("Q_NotaZidovuve", "Data_Base");
    platform::db::Query& Q_Indice = Own<platform::db::Query>("Q_Indice", "Data_Base");
    platform::db::Query& Q_Impressao_Boleto = Own<platform::db::Query>("Q_Impressao_Boleto", "Data_Base");
    platform::db::Query& Q_SequenciaBoleto = Own<platform::db::Query>("Q_SequenciaBoleto", "Data_Base");
    platform::db::Query& Q_Impressao_Boleto_Laser = Own<platform::db::Query>("Q_Impressao_Boleto_Laser", "Data_Base");
    platform::db::Query& Q_Observacao_Banco = Own<platform::db::Query>("Q_Observacao_Banco", "Data_Base");
    platform::db::Query& Q_Parametros = Own<platform::db::Query>("Q_Parametros", "Data_Base");
    platform::db::Query& Q_ParametrosFinanceiro = Own<platform::db::Query>("Q_ParametrosFinanceiro", "Data_Base");
    platform::db::Query& Q_DadosCedente = Own<platform::db::Query>("Q_DadosCedente", "Data_Base");
    platform::db::Query& Q_AgenciaBoleto = Own<platform::db::Query>("Q_AgenciaBoleto", "Data_Base");
    platform::print::TRDprint RDprint;

    platform::ui::Label* Label1;
    platform::ui::CurrencyEdit* CurrencyEdit1;
    platform::ui::SpeedButton* b_banco;
    platform::ui::Label* L_NomeBanco;
    platform::ui::CurrencyEdit* CurrencyEdit2;
    platform::ui::CurrencyEdit* CurrencyEdit3;
    platform::ui::DateEdit* DateEdit1;
    platform::ui::DBGrid* DBGrid1;
    platform::ui::CheckBox* CheckBox1;
    platform::ui::SpeedButton* b_imprime;
    platform::ui::SpeedButton* B_ImpressaoLaser;
    platform::ui::SpeedButton* b_Sair;

    double Empresa = 0;
    std::string clausula_in;
    std::string sql_impressao_boleto;
    std::string sql_boleto_laser;
    double banco = 0;
    // The variables whose addresses a bank's export receives: the slip query and the press.
    platform::db::Dataset* VariavelDataset = &Q_Impressao_Boleto;
    platform::print::TRDprint* VariavelImpressora = &RDprint;

    // The opening by the invoiced-notes window: the manifest's notes and the base date.
    // Opens the manifest's notes; a dealer manifest lists them by the notes' customer.
    void Abre(double Romaneio, bool Zidovuve = false);
    void FormCreate(platform::ui::Component* Sender);
    void FormShow(platform::ui::Component* Sender);
    void b_imprimeClick(platform::ui::Component* Sender);
    void B_ImpressaoLaserClick(platform::ui::Component* Sender);
    void b_bancoClick(platform::ui::Component* Sender);
    void CurrencyEdit1Exit(platform::ui::Component* Sender);
    void CheckBox1Click(platform::ui::Component* Sender);
    void Q_NotaAfterOpen(platform::db::Dataset& DataSet);
    void b_SairClick(platform::ui::Component* Sender);

    // The print button's checks of the first number and its hand-over of the selected notes; the
    // banks of the selection in their order, only the bank of the bank field when it names one.
    std::vector<double> PreparaImpressao();
    // Fills the slip query with the bank's titles of the handed notes, numbered from
    // PrimeiroBoleto; the number of titles.
    int PreparaBanco(double Banco, double PrimeiroBoleto);
    // Instruction step one: the text of the title's bank and numbering account (the correspondent's
    // when it is bank 320), after a blank line unless it is that correspondent's.
    void InstrucoesDoMetodo(gbCobranca::TgbTitulo& Titulo, const std::string& Correspondente);
    // The laser row's lookups opened for its title, as the engine title reads them.
    U_Nota_Faturada_Detalhe_Impressao::FontesTitulo AbreConsultasTitulo();
    void InstrucoesDoBanco(platform::db::Dataset& L, gbCobranca::TgbTitulo& Titulo, const std::string& Correspondente,
                           double SequencialConta);
    // Calls the export on the prepared slip query and the dialog's press.
    void ImprimeBanco(const std::string& Exportacao);
    // The nosso-número range warning of the numbering bank and account, as the console gives it.
    bool AcabouFaixaNN(const platform::text::Variant& CodigoBanco, const platform::text::Variant& SeqContaCorrente);

private:
    std::string RamoAtividade;
    std::string Metodo_Faturamento;
    std::string Calculo_Mora;
    std::string Calculo_Multa;
    double EmpresaDasNotas() const;
    void SelecionaTodas();
    bool Carne() const;
    // The banks of the selected rows in their order; their notes go to the hand-over lists.
    std::vector<double> EntregaSelecionadas();
    // The laser slip of the query's current title, numbered first.
    void ImprimeTituloLaser();
};

extern platform::ui::ComponentRef<TF_Nota_Faturada_Detalhe_Impressao> F_Nota_Faturada_Detalhe_Impressao;

class TF_Nota_Faturada;

namespace U_Nota_Faturada_Detalhe_Impressao {

// "&Boleto" of the invoiced-notes window: the slip dialog on the window's manifest.
void b_imprime_boletoClick(TF_Nota_Faturada& Notas);

}

namespace U_Nota_Faturada_Detalhe_Impressao {

inline constexpr const char* kDigiteNumero = "Digite o número do primeiro boleto!";
inline constexpr const char* kNumeroNaoConfere = "Número do boleto não confere! Digite novamente!";
inline constexpr const char* kNumeroInvalido = "Número de Boleto inválido!";

// A first slip number that fits the eleven digits of the meat companies' slips.
bool NumeroBoletoValido(double Numero);
// The bank code the slip engine prints: banks 107 and 741 print as "237".
std::string CodigoBancoBoleto(double Banco);
// The wallet printed on a slip, by bank, the wallet kind's print code and its collection.
std::string Carteira(double Banco, const std::string& CarteiraImpressao, const std::string& CarteiraTitulo,
                     int CobrancaRegistrada, int TipoCobrancaCarteira, const std::string& MetodoFaturamento);
// The placeholders of a bank's slip text replaced by the title's values.
struct ValoresTextoBanco {
    std::string nota, pedido, cliente, agente;
    double abatimento = 0, multa = 0;
};
std::string TextoBanco(const std::string& Texto, const ValoresTextoBanco& Valores);
// Instruction steps two to four: the lines the billing method adds after the bank's text, and
// whether the slip becomes an invoice ("fatura").
struct InstrucoesMetodo {
    std::vector<std::string> linhas;
    bool fatura = false;
};
struct DadosInstrucao {
    std::string metodo, correspondente, cgc_cedente, cliente_representante, nota;
    double banco = 0, valor = 0, multa = 0, empresa_local = 0;
    bool texto_banco = false;
};
InstrucoesMetodo InstrucoesDoMetodo(const DadosInstrucao& D);
// Day of the year in three digits followed by the year's last digit.
std::string VencimentoJuliano(platform::text::DateTime Vencimento);
// What a title reads besides its laser row: the accounts' agencies, the issuer and whether the
// company prints the abatement; without them the row's own values stand.
struct FontesTitulo {
    platform::db::Dataset* agencia = nullptr;
    platform::db::Dataset* cedente = nullptr;
    bool descontoAbatimento = false;
};
// The engine title of the laser query's current row, before its instruction lines.
gbCobranca::TgbTitulo TituloDoBoleto(platform::db::Dataset& L, const std::string& NossoNumero, const std::string& Metodo,
                                     const std::string& CalculoMora, const FontesTitulo& Fontes = {});

inline constexpr const char* kBanco000 = "Não é possível imprimir os boletos para o banco 000!!!";
inline constexpr const char* kSelecioneNota = "Selecione alguma Nota para poder imprimir o boleto!!!";
inline constexpr const char* kSemBoletos = "Não há boletos a serem impressos para este banco!";
inline constexpr const char* kSemConta =
    "Não existe Conta Corrente cadastrada no título e nenhuma conta default neste banco!";
inline constexpr const char* kSemCaminhoImagens =
    "É necessário informar o caminho das imagens nos Parâmetros Financeiro! ";

}
