/*
 * Builds a small centred dialog whose three labels are filled once, in the constructor, from the
 * dataset row that is current at that moment; moving the dataset afterwards does not change them.
 */
#include "edoc/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"


using namespace platform::ui;

namespace {

Label* Linha(Form& Dono, const char* Nome, const std::string& Texto, int Top)
{
    auto* l = new Label(&Dono, Nome, &Dono);
    l->Caption = Texto;
    l->Left = 12;
    l->Top = Top;
    return l;
}

// A missing column and a null value both give an empty string, so the label shows its prefix with
// nothing after it instead of raising an error.
std::string Texto(platform::db::Dataset& Nota, const char* Campo)
{
    const auto* f = Nota.FindField(Campo);
    return f && !f->IsNull() ? f->AsString() : std::string();
}

}

TF_Rel_Nota_Avulsa_Certificado_Inspecao::TF_Rel_Nota_Avulsa_Certificado_Inspecao(Component* AOwner,
                                                                                 platform::db::Dataset& Nota)
    : TF_Single_Form5(AOwner, "F_Rel_Nota_Avulsa_Certificado_Inspecao")
{
    Caption = "Parâmetros de Impressão do Certificado / Guia";
    Width = 460;
    Height = 180;
    Position = FormPosition::ScreenCenter;
    lblNota = Linha(*this, "lblNota", "Nota Fiscal: " + Texto(Nota, "NUMERO_DOCUMENTO") + " Série: " +
                                          Texto(Nota, "SERIE"),
                    40);
    lblDestinatario = Linha(*this, "lblDestinatario", "Destinatário: " + Texto(Nota, "NOME_DEST"), 64);
    lblChave = Linha(*this, "lblChave", "Chave de Acesso: " + Texto(Nota, "CHAVE_ACESSO"), 88);
}
