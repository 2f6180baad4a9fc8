/*
 * Builds the dialog that sends a recipient's event for a set of invoice keys, and maps the event's
 * text to its code. The constructor lays out the controls in code, and the combo box offers the
 * same constants that the mapping looks up.
 */
#include "purchasing/U_Notas_Destinadas_Mde.h"

#include "platform/text/DateFormat.h"
#include "platform/text/DateTime.h"

using namespace platform::ui;

namespace U_Notas_Destinadas_Mde {

CodigoEvento CodigoDoEvento(const std::string& Evento)
{
    // The code alone is ambiguous: "1" serves kConfirmacao with false and kDesacordo with true, so
    // both values must be used together.
    static const std::pair<const char*, CodigoEvento> eventos[] = {
        {kConhecimento, {"2", false}},   {kConfirmacao, {"1", false}}, {kDesconhecimento, {"3", true}},
        {kNaoRealizada, {"4", true}},    {kDesacordo, {"1", true}},    {kCancelamentoDesacordo, {"2", true}}};
    for (const auto& [texto, codigo] : eventos)
        if (Evento == texto)
            return codigo;
    // Reached for any text outside the table, including an empty one; callers get a default value,
    // not an error.
    return {};
}

}

using namespace U_Notas_Destinadas_Mde;

namespace {

template <class T>
T* Poe(Component* Owner, const std::string& Nome, const std::string& Titulo, int Topo, int Altura)
{
    // The cast is unchecked, so Owner must really be a Control; the form passes itself.
    auto* rotulo = new Label(Owner, "lbl" + Nome, static_cast<Control*>(Owner));
    rotulo->Caption = Titulo;
    rotulo->Left = 8;
    rotulo->Top = Topo;
    auto* controle = new T(Owner, Nome, static_cast<Control*>(Owner));
    controle->Left = 100;
    controle->Top = Topo;
    controle->Width = 420;
    controle->Height = Altura;
    return controle;
}

}

TF_Notas_Destinadas_Mde::TF_Notas_Destinadas_Mde(Component* AOwner) : TFilter5(AOwner, "F_Notas_Destinadas_Mde")
{
    Caption = "Manifestação do Destinatário";
    Width = 540;
    Height = 400;
    Position = FormPosition::ScreenCenter;
    BorderStyle = platform::ui::BorderStyle::Dialog;
    SpeedButton2->Caption = "Envia";
    // Tops are absolute: 48 plus a height of 110 ends at 158, just above the next control at 166.
    Memo1 = Poe<Memo>(this, "Memo1", "Chaves", 48, 110);
    Memo1->ReadOnly = true;
    cxDataEvento = Poe<Edit>(this, "cxDataEvento", "Data Evento", 166, 21);
    // The time is taken at construction, not when the form is shown.
    cxDataEvento->SetText(platform::text::FormatDateTime("dd/mm/yyyy hh:nn:ss", platform::text::Now()));
    ComboBox1 = Poe<ComboBox>(this, "ComboBox1", "Evento", 194, 21);
    ComboBox1->Style = ComboStyle::DropDownList;
    ComboBox1->Items = {kConhecimento, kConfirmacao, kDesconhecimento, kNaoRealizada, kDesacordo, kCancelamentoDesacordo};
    Memo2 = Poe<Memo>(this, "Memo2", "Justificativa", 222, 80);
    edFuso = Poe<Edit>(this, "edFuso", "Fuso", 310, 21);
    edFuso->Width = 80;
    edFuso->SetText("-03:00");
    OnShow = [this](Component*) {
        // A disabled control cannot take the focus.
        if (ComboBox1->Enabled)
            ComboBox1->SetFocus();
    };
}
