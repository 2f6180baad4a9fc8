/*
 * Declares a dialog form that relates input or output invoices to the invoice held in a caller's
 * dataset, and the two functions that return its refusal texts. The controls are split over two
 * tab sheets of one page control, one for input and one for output invoices, and the search edits
 * have their own handlers for enter, exit, key and search button. Grava is the public way to
 * write, and its bool tells the caller whether the relation was accepted. The invoice dataset and
 * the callback come in through the constructor and are kept for the form's whole life.
 */
#pragma once

#include "core/C_Form5.h"
#include "platform/db/Dataset.h"
#include "platform/text/Variant.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <functional>
#include <map>
#include <string>

namespace U_Nota_Entrada_Detalhe_Documentos_Novo {

// The refusal of a manifest one of whose live output invoices another purchase invoice already relates.
std::string MensagemRomaneioLancado(const std::string& Romaneio, const std::string& NotaEntrada);
// The refusal of an output invoice another purchase invoice already relates.
std::string MensagemNotaSaidaLancada(const std::string& NotaEntrada);

}

// "Detalhes Documentos Relacionados" (the older one): relates input invoices, output invoices or every output invoice
// of a load manifest to the invoice, written straight into its referenced documents.
class TF_Nota_Entrada_Detalhe_Documentos_Novo : public TF_Single_Form5 {
public:
    // Nota: the invoice being edited; AposNovo re-reads the header's referenced documents.
    TF_Nota_Entrada_Detalhe_Documentos_Novo(platform::ui::Component* AOwner, platform::db::Dataset& Nota,
                                            std::function<void()> AposNovo);
    ~TF_Nota_Entrada_Detalhe_Documentos_Novo() override;

    // None of these pointers has an initialiser, so they hold no usable value until the
    // constructor assigns them; code that runs before that must not touch them.
    platform::ui::SpeedButton* B_Novo;
    platform::ui::SpeedButton* B_Grava;
    platform::ui::PageControl* pc_Notas;
    platform::ui::TabSheet* ts_nota_entrada;
    platform::ui::TabSheet* ts_nota_saida;
    platform::ui::Label* lbl_empresa_ne;
    platform::ui::Label* lbl_empresa_ns;
    platform::ui::Edit* edt_fornecedor_cliente_ne;
    platform::ui::Label* lbl_fornecedor_cliente_ne;
    platform::ui::Edit* edt_numero_nota_ne;
    platform::ui::Edit* edt_serie_ne;
    platform::ui::Edit* edt_especie_ne;
    platform::ui::Edit* edt_romaneio_ns;
    platform::ui::Edit* edt_numero_nota_ns;
    platform::ui::Label* lbl_cliente_ns;
    platform::ui::Edit* edt_serie_ns;
    platform::ui::Edit* edt_especie_ns;
    platform::ui::SpeedButton* b_fornecedor_cliente_ne;
    platform::ui::SpeedButton* b_numero_nota_ne;
    platform::ui::SpeedButton* b_romaneio_ns;
    platform::ui::SpeedButton* b_numero_nota_ns;

    // These are Variants, which can be null as well as hold a value, so test for null before
    // converting one to a number.
    platform::text::Variant result;
    platform::text::Variant nota_entrada_relacionada;
    platform::text::Variant nota_saida_relacionada;

    // Of the handlers declared here this is the only one marked override; the others have to be
    // attached to their controls' events to run.
    void FormShow(platform::ui::Component* Sender) override;
    void B_NovoClick(platform::ui::Component* Sender);
    void B_GravaClick(platform::ui::Component* Sender);
    void pc_NotasChange(platform::ui::Component* Sender);
    void b_fornecedor_cliente_neClick(platform::ui::Component* Sender);
    void b_numero_nota_neClick(platform::ui::Component* Sender);
    void b_romaneio_nsClick(platform::ui::Component* Sender);
    void b_numero_nota_nsClick(platform::ui::Component* Sender);
    void edt_fornecedor_cliente_neExit(platform::ui::Component* Sender);
    void edt_numero_nota_neExit(platform::ui::Component* Sender);
    void edt_romaneio_nsExit(platform::ui::Component* Sender);
    void edt_numero_nota_nsExit(platform::ui::Component* Sender);
    // Action comes by reference, so what the handler stores in it is seen by the code that is
    // closing the form.
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action);
    // Entering a search edit remembers its value and forgets the last search; F3 presses its search button.
    void edt_fornecedor_cliente_neEnter(platform::ui::Component* Sender);
    void edt_numero_nota_neEnter(platform::ui::Component* Sender);
    void edt_romaneio_nsEnter(platform::ui::Component* Sender);
    void edt_numero_nota_nsEnter(platform::ui::Component* Sender);
    void edt_fornecedor_cliente_neKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void edt_numero_nota_neKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void edt_romaneio_nsKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void edt_numero_nota_nsKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    // Relates what the active tab names; false after the refusal, with nothing written.
    bool Grava();

private:
    void CriaAbaEntrada();
    void CriaAbaSaida();
    // The search handler is passed as a pointer to member, so one builder can serve several edits,
    // each with its own click method. Only the edit is returned.
    platform::ui::Edit* Campo(platform::ui::TabSheet* Aba, const char* Nome, const char* Legenda, int Esquerda, int Topo,
                              int Largura, const char* Botao, void (TF_Nota_Entrada_Detalhe_Documentos_Novo::*Pesquisa)(
                                                                   platform::ui::Component*));
    void Pesquisa(platform::ui::Edit* Campo, const std::string& SQL, int Coluna);
    bool Mudou(platform::ui::Edit* Campo);
    void Entra(platform::ui::Edit* Campo);
    void Limpa();
    void FocaPrimeiro();
    // Invoice keys travel as double in this class; whole numbers stay exact up to 9007199254740992
    // (2 to the power 53), and above that neighbouring keys can no longer be told apart.
    double SequencialNota() const;
    // A call with the message alone shows it as Information; pass Tipo for another kind.
    bool Recusa(const std::string& Mensagem, platform::ui::MsgDlgType Tipo = platform::ui::MsgDlgType::Information);
    bool GravaEntrada();
    bool GravaSaida();
    bool PermiteRelacionarRomaneio() const;
    bool RomaneioLiberado(const platform::text::Variant& Romaneio);
    bool NotaSaidaLiberada(double NotaSaida);
    // The column is an argument, so one check can serve both kinds of relation. Insere takes the
    // same pair of arguments.
    bool JaRelacionado(const char* Coluna, double Relacionada);
    void Insere(const char* Coluna, double Relacionada);

    // A reference, not a copy: the dataset must outlive the form.
    platform::db::Dataset& Nota_;
    std::function<void()> AposNovo_;
    // Keyed by the control's address, so each edit has its own remembered text. Reading a missing
    // key with operator[] would add an empty entry; use find to tell "not entered" from "entered
    // while empty".
    std::map<platform::ui::Edit*, std::string> entrada_;
};

extern platform::ui::ComponentRef<TF_Nota_Entrada_Detalhe_Documentos_Novo> F_Nota_Entrada_Detalhe_Documentos_Novo;
