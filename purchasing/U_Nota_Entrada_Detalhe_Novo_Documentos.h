#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/text/Variant.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <utility>
#include <vector>

class TF_Nota_Entrada_Novo;
class TF_Nota_Entrada_Detalhe_Novo;
class TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo;

namespace U_Nota_Entrada_Detalhe_Novo {

inline constexpr const char* kCTeNaoInformado = "Operação não permitida! CTe não informado!";
inline constexpr const char* kNotaEntradaObrigatoria = "Operação não permitida! Uma nota de entrada deve ser informada!";
inline constexpr const char* kRomaneioOuNotaSaida =
    "Operação não permitida! Um romaneio ou uma nota de saída deve ser informada!";
inline constexpr const char* kDocumentoJaRelacionado = "Documento já relacionado!";
inline constexpr const char* kSemNotasRomaneio = "Não existem notas disponíveis para o romaneio informado!";
inline constexpr const char* kRateioObrigatorio =
    "Atenção! Quando a opção Rateio Manual estiver selecionada para os documentos referenciados é obrigatório "
    "preencher o Valor de Rateio!";
inline constexpr const char* kNotaSaidaNaoLocalizada =
    "A nota de saída informada não foi localizada. Por favor, verifique os dados!";
inline constexpr const char* kNotaEntradaNaoLocalizada =
    "A nota de entrada informada não foi localizada. Por favor, verifique os dados!";
inline constexpr const char* kPesquiseNota = "Por favor, localize a nota desejada pelo botão de pesquisa!";
inline constexpr const char* kVariasNotasSaida = "Existe mais de uma nota de saída cadastrada com os parametros informados.";
inline constexpr const char* kVariasNotasEntrada =
    "Existe mais de uma nota de entrada cadastrada com os parametros informados.";
inline constexpr const char* kNotaCanceladaDenegada = "Operação não permitida! Nota Fiscal Cancelada ou Denegada!";
inline constexpr const char* kNotaEditadaRelacionada =
    "Operação não permitida! A Nota Fiscal que está sendo editada não pode ser relacionada a ela mesma!";
inline constexpr const char* kInconsistenciaNaoAlteravel =
    "Operação Não Permitida! Não é possível alterar este registro pois não foi encontrado no sistema após a "
    "importação!Por favor, exclua e lance-o novamente!";
inline constexpr const char* kPropriedadeInvalida = "Propriedade Rural inválida para o Pecuarista informado ! ";
inline constexpr const char* kModeloObrigatorio = "O modelo do documento fiscal deve ser informado ! ";
inline constexpr const char* kEspecieObrigatoria = "A Espécie deve ser informada ! ";
inline constexpr const char* kNumeroObrigatorio = "O número do documento fiscal deve ser informado ! ";
inline constexpr const char* kSerieObrigatoria = "A Série deve ser informada ! ";
inline constexpr const char* kPecuaristaObrigatorio = "O Pecuarista deve ser informado ! ";
inline constexpr const char* kPropriedadeObrigatoria = "A Propriedade Rural deve ser informada ! ";
inline constexpr const char* kEmissaoObrigatoria = "A Data de Emissão deve ser informada ! ";
inline constexpr const char* kChaveObrigatoria = "A chave de acesso deve ser informada quando espécie for NFe! ";
inline constexpr const char* kConfirmaExclusaoDocumento = "Confirma exclusão do registro?";

// The refusal of an apportionment above the invoice; empty while the sum still fits.
std::string MensagemRateioDocumentos(double Soma, double ValorTotal);
// The refusal of a producer key whose characters 7 to 20 are not the property's or farmer's tax number; empty when
// they are.
std::string MensagemCNPJChave(const std::string& Chave, const std::string& CNPJ);
// The refusal of an output invoice another freight document already relates.
std::string MensagemFreteReferenciado(const std::string& Especie, const std::string& Nota, const std::string& Serie,
                                      const std::string& DataEntrada);

// One statement on the shared connection with its named values, in the caller's transaction.
void Executa(const std::vector<std::string>& Linhas,
             const std::vector<std::pair<std::string, platform::text::Variant>>& Parametros);

enum TipoNota { tn_Entrada, tn_Saida };

// The invoice of a number, series and species, and for an output invoice of a manifest (an empty value meaning
// any), for an input invoice of a partner's CNPJ (null meaning any); -1 with the refusal unless exactly one live
// invoice other than the one being edited matches.
struct NotaLocalizada {
    double Sequencial;
    std::string Mensagem;
};
// Fim ends the sentence of several matches before its line break (the documents dialog's text has a blank there).
NotaLocalizada LocalizaNota(TipoNota tipo_nota, const platform::text::Variant& Numero, const platform::text::Variant& Serie,
                            const platform::text::Variant& Especie, const platform::text::Variant& Filtro,
                            double Propria, const std::string& Fim = "");

// The tab "Documentos Relacionados" of the header: the documents the invoice relates.
class ComplementoBoletim;

class AbaDocumentosRelacionados : public platform::ui::Component {
public:
    AbaDocumentosRelacionados(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista);
    ~AbaDocumentosRelacionados() override;

    platform::db::Query& q_DocumentosRelacionados = Own<platform::db::Query>("q_DocumentosRelacionados", "Data_Base");
    platform::db::UpdateSQL& UPD_DocumentosRelacionados = Own<platform::db::UpdateSQL>("UPD_DocumentosRelacionados");
    platform::db::DataSource& DS_DocumentosRelacionados =
        Own<platform::db::DataSource>("DS_DocumentosRelacionados", &q_DocumentosRelacionados);
    platform::db::Query& Q_TipoDocRelacionados = Own<platform::db::Query>("Q_TipoDocRelacionados", "Data_Base");
    platform::db::DataSource& DS_TipoDocRelacionados =
        Own<platform::db::DataSource>("DS_TipoDocRelacionados", &Q_TipoDocRelacionados);

    platform::ui::TabSheet* tsDocumentosRelacionados;
    platform::ui::DBLookupComboBox* dbcomboTipo;
    platform::ui::DBCheckBox* checkRateioManual;
    platform::ui::SpeedButton* b_addDocumentosRelacionados;
    platform::ui::SpeedButton* B_modificaRef;
    platform::ui::SpeedButton* b_delDocumentosRelacionados;
    platform::ui::DBGrid* grdDocumentosRelacionados;
    platform::ui::PopupMenu* PopupDocumentos;
    platform::ui::PopupMenu* PopupDocumentos2;
    platform::ui::MenuItem* MenuItem16;
    platform::ui::MenuItem* MenuItem17;
    // Opens the older documents dialog, which relates invoices without a kind or an apportioned value.
    platform::ui::MenuItem* MenuItemNotasRelacionadas;
    ComplementoBoletim* Complemento;

    void AbreDocumentos();
    void b_addDocumentosRelacionadosClick(platform::ui::Component* Sender);
    void B_modificaRefClick(platform::ui::Component* Sender);
    void b_delDocumentosRelacionadosClick(platform::ui::Component* Sender);
    // The tab's second pop-up: its buttons while they are enabled.
    void MenuItem16Click(platform::ui::Component* Sender);
    void MenuItem17Click(platform::ui::Component* Sender);
    void MenuItemNotasRelacionadasClick(platform::ui::Component* Sender);
    void dbcomboTipoCloseUp(platform::ui::Component* Sender);
    void checkRateioManualClick(platform::ui::Component* Sender);
    void q_DocumentosRelacionadosAfterOpen(platform::db::Dataset& DataSet);
    void q_DocumentosRelacionadosAfterInsert(platform::db::Dataset& DataSet);
    void q_DocumentosRelacionadosBeforePost(platform::db::Dataset& DataSet);
    // The invoice typed on the row, or -1 after the message that says why none.
    double sequencial_nota(TipoNota tipo_nota);
    bool verificaNotaRelacionada(double nota_relacionada);
    double retornaValorPendenteRel();
    void validaValorRateioDocRel();

private:
    platform::db::Dataset& Nota() const;
    double SequencialNota() const;
    TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo& Dialogo() const;
    void GravaCabecalho();
    void AplicaColunasTipo();
    bool MostraValorFrete(const std::string& Tipo);
    void ReabreAposDialogo();
    void PostNotaEntrada(platform::db::Dataset& Q);
    void PostNotaSaida(platform::db::Dataset& Q);
    void InsereNotasRomaneio(platform::db::Dataset& Q);
    void VerificaFreteReferenciado(double NotaSaida);
    void VerificaNotaProdutor(platform::db::Dataset& Q);
    void VerificaChaveProdutor(platform::db::Dataset& Q);
    void Recusa(const std::string& Mensagem, platform::ui::MsgDlgType Tipo = platform::ui::MsgDlgType::Information);

    TF_Nota_Entrada_Detalhe_Novo& Cabecalho_;
    TF_Nota_Entrada_Novo& Lista_;
};

}
