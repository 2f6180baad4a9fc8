/*
 * Declares the form that edits one related document of an invoice, with a separate tab sheet for
 * each kind of document it can point to. The row comes through the data source given to the
 * constructor, and the invoice itself belongs to the header form, which is held by reference.
 * Search buttons and the exit handlers of the edits work on the same fields, so a document can be
 * typed or picked. What the tabs resolve is left in public variants, which the header's post rules
 * read and complete, so the two forms depend on each other's state.
 */
#pragma once

#include "core/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/text/Variant.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <initializer_list>
#include <string>
#include <utility>

// A forward declaration is enough because the header form is only taken and stored by reference
// here. Calling its members needs the full definition in the source file.
class TF_Nota_Entrada_Detalhe_Novo;

namespace U_Nota_entrada_Detalhe_Documento_Referenciados_Novo {

// This text ends in a space and the next one starts in lower case: together they form one
// sentence, so they have to be joined in this order.
inline constexpr const char* kRomaneioSemVinculo =
    "O Romaneio informado não foi transportado pela transportadora informada na nota ";
inline constexpr const char* kRomaneioSemVinculo2 =
    "ou não possue nenhum nota saída para o fornecedor informado na nota! Por Favor verifique!";
inline constexpr const char* kPecuaristaInvalido = "O Código selecionado não é um pecuarista válido! ";
inline constexpr const char* kSemPropriedadeRural = "Não existe Propriedade Rural cadastrada para o Pecuarista! ";

// The species of a producer note's fiscal model: 5 "NFe", 6 "NF", 7 "GTA", any other "NFP".
std::string EspecieModelo(int Modelo);

}

// "Detalhes Documentos Relacionados": one related document of the invoice, a row of the header's list.
class TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo : public TF_DetailGrid5 {
public:
    // Both references must outlive the form. Cabecalho is needed for as long as the form exists,
    // since a reference member cannot be bound again to another header.
    TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo(platform::ui::Component* AOwner,
                                                         TF_Nota_Entrada_Detalhe_Novo& Cabecalho,
                                                         platform::db::DataSource& Documentos);
    ~TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo() override;

    // The control pointers have no initializer, so they hold no usable value until the constructor
    // assigns them. The queries and the data source declared further down are created by their own
    // initializers, before the constructor's body runs.
    platform::ui::PageControl* pc_Notas;
    platform::ui::TabSheet* ts_nota_entrada;
    platform::ui::TabSheet* ts_nota_saida;
    platform::ui::DBEdit* edt_fornecedor_cliente_ne;
    platform::ui::SpeedButton* b_fornecedor_cliente_ne;
    platform::ui::DBText* txt_cliente_fornecedor_ne;
    platform::ui::DBEdit* edt_numero_nota_ne;
    platform::ui::SpeedButton* b_numero_nota_ne;
    platform::ui::DBEdit* edt_serie_ne;
    platform::ui::DBEdit* edt_especie_ne;
    platform::ui::DBEdit* edt_chave_acesso_ne;
    platform::ui::DBEdit* edt_data_entrada_ne;
    platform::ui::Label* lblValorRateio;
    platform::ui::DBEdit* edtValorRateio;
    platform::ui::DBEdit* edt_romaneio_ns;
    platform::ui::SpeedButton* b_romaneio_ns;
    platform::ui::DBEdit* edt_numero_nota_ns;
    platform::ui::SpeedButton* b_numero_nota_ns;
    platform::ui::DBText* txt_cliente_ns;
    platform::ui::DBEdit* edt_serie_ns;
    platform::ui::DBEdit* edt_especie_ns;
    platform::ui::DBEdit* edt_chave_acesso_ns;
    platform::ui::TabSheet* TabNFP;
    platform::ui::DBEdit* edtforn;
    platform::ui::SpeedButton* B_FORN;
    platform::ui::DBEdit* EDTnfp;
    platform::ui::SpeedButton* BT_NFP;
    platform::ui::DBEdit* edtRecebimento;
    platform::ui::SpeedButton* b_recebimento;
    platform::ui::TabSheet* TabNP;
    platform::db::Query& Q_ModeloNP = Own<platform::db::Query>("Q_ModeloNP", "Data_Base");
    // The partner's invoices of a typed number, not yet referenced by this one.
    platform::db::Query& Q_BuscaNota = Own<platform::db::Query>("Q_BuscaNota", "Data_Base");
    // Takes the address of Q_ModeloNP, and members are initialized in the order of declaration, so
    // the query has to stay declared above this line.
    platform::db::DataSource& DS_ModeloNP = Own<platform::db::DataSource>("DS_ModeloNP", &Q_ModeloNP);
    platform::ui::DBLookupComboBox* cbModeloNP;
    platform::ui::DBEdit* DBEdit2;
    platform::ui::SpeedButton* SpeedButton3;
    platform::ui::DBText* txtPecuarista;
    platform::ui::DBEdit* DBEdit3;
    platform::ui::SpeedButton* SpeedButton12;
    platform::ui::DBText* txtPropriedade;
    platform::ui::DBEdit* edtNumeroNP;
    platform::ui::DBEdit* edtSerieNP;
    // A combo box in spite of its edt prefix, unlike the plain edits around it.
    platform::ui::DBComboBox* edtEspecieNP;
    platform::ui::DBEdit* edtChaveNP;
    platform::ui::DBEdit* edtDataEmissaoNP;
    platform::ui::TabSheet* TabCTe;
    platform::ui::DBEdit* edtNumeroCTe;
    platform::ui::SpeedButton* spbBuscaCTe;
    platform::ui::DBText* txtEmitenteCTe;

    // The invoices the tabs resolved, read and completed by the header's post rules; Null when none.
    platform::text::Variant nota_entrada_relacionada;
    // Being a Variant, it can be Null, which keeps "no invoice resolved" apart from an invoice
    // with an empty or zero value.
    platform::text::Variant nota_saida_relacionada;
    platform::text::Variant result;

    // This handler and B_NovoClick replace virtual ones of the base grid. The handlers below them
    // override nothing, so they run only when assigned to an event or called directly.
    void FormShow(platform::ui::Component* Sender) override;
    void B_NovoClick(platform::ui::Component* Sender) override;
    void pc_NotasChange(platform::ui::Component* Sender);
    void limparCampos();
    using Parametros = std::initializer_list<std::pair<const char*, platform::text::Variant>>;
    // The search panel's operators by position, from 1.
    static constexpr int kContendo = 1;
    // Both constants are positions in the panel's operator list, so reordering that list would
    // change what a search does without any compile error. A search that leaves out its last two
    // arguments is preset on column 1 with operator 1.
    static constexpr int kFinalizado = 3;
    // One search for an edit, preset on a column and an operator: the chosen column into the edit's field, then the
    // edit's exit; a cancel clears it.
    void b_pesquisaClick(platform::ui::DBEdit* Edit, std::initializer_list<std::string> SQL, Parametros Valores,
                         int Coluna, bool LimpaAoCancelar, int CampoPadrao = 1, int Operador = kContendo);
    // A handler can write the SQL lines and the parameters as braced lists in its call to
    // b_pesquisaClick. The arrays behind such lists live only until that call ends, so they must
    // not be kept for later use.
    void b_fornecedor_cliente_neClick(platform::ui::Component* Sender);
    void b_numero_nota_neClick(platform::ui::Component* Sender);
    void b_romaneio_nsClick(platform::ui::Component* Sender);
    void b_numero_nota_nsClick(platform::ui::Component* Sender);
    void edt_fornecedor_cliente_neEnter(platform::ui::Component* Sender);
    void edt_fornecedor_cliente_neExit(platform::ui::Component* Sender);
    void edt_numero_nota_neEnter(platform::ui::Component* Sender);
    void edt_numero_nota_neExit(platform::ui::Component* Sender);
    void edt_romaneio_nsEnter(platform::ui::Component* Sender);
    void edt_romaneio_nsExit(platform::ui::Component* Sender);
    void edt_numero_nota_nsEnter(platform::ui::Component* Sender);
    void edt_numero_nota_nsExit(platform::ui::Component* Sender);
    void cbModeloNPCloseUp(platform::ui::Component* Sender);
    void SpeedButton3Click(platform::ui::Component* Sender);
    void SpeedButton12Click(platform::ui::Component* Sender);
    void DBEdit2Enter(platform::ui::Component* Sender);
    void DBEdit2Exit(platform::ui::Component* Sender);
    // DBEdit3, like edtforn, EDTnfp and edtRecebimento, has an exit handler but no enter handler,
    // so its exit cannot count on a value noted when the edit gained the focus.
    void DBEdit3Exit(platform::ui::Component* Sender);
    void B_FORNClick(platform::ui::Component* Sender);
    void BT_NFPClick(platform::ui::Component* Sender);
    void b_recebimentoClick(platform::ui::Component* Sender);
    void edtfornExit(platform::ui::Component* Sender);
    void EDTnfpExit(platform::ui::Component* Sender);
    void edtRecebimentoExit(platform::ui::Component* Sender);
    void spbBuscaCTeClick(platform::ui::Component* Sender);
    void edtNumeroCTeEnter(platform::ui::Component* Sender);
    void edtNumeroCTeExit(platform::ui::Component* Sender);

private:
    // Const here covers only the form: the dataset comes back writable, so a const method can
    // still change the invoice or the row through these accessors.
    platform::db::Dataset& Nota() const;
    platform::db::Dataset& Row() const;
    platform::text::Variant EntidadeFornecedor() const;
    platform::text::Variant EntidadeParceiro() const;
    void MostraAbas();
    void MostraNotaProdutor(bool Nova);
    void HabilitaChave(bool Habilita);
    void HabilitaAba(platform::ui::TabSheet* Aba, bool Habilita);
    void FocaPrimeiro();
    void LeNotaEntrada(const platform::text::Variant& Sequencial);
    // PorSequencial tells how Valor is to be read. A Variant accepts either kind of value, so the
    // compiler will not notice a flag that does not match what is passed.
    void LeNotaSaida(const platform::text::Variant& Valor, bool PorSequencial);
    bool RomaneioDoFornecedor(const platform::text::Variant& Romaneio);
    // Deletes the invoice's rows that name no outgoing invoice: a manifest alone leaves its invoices.
    void LimpaRomaneioSemNota(bool Exclusao);

    TF_Nota_Entrada_Detalhe_Novo& Cabecalho_;
    // These strings belong to the form and not to the row. They start empty, and whatever one
    // document leaves in them is still there when the next is shown, unless it is reset.
    std::string cgc_anterior;
    std::string seq_anterior;
    std::string rom_anterior;
    std::string vPecuaristaOld;
    std::string cte_anterior;
    // Lives between handler calls, so code that sets it must also put it back, or later events
    // will still see it set.
    bool pela_pesquisa_ = false;
};

// Only a declaration: exactly one source file has to define it.
extern platform::ui::ComponentRef<TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo>
    F_Nota_entrada_Detalhe_Documento_Referenciados_Novo;
