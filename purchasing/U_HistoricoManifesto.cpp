/*
 * Shows the manifestation events of one access key in a modal window. Abre takes the key and
 * species from the list's current row and passes them to AbreChave, which fills the form, binds
 * the key, opens the query and only then shows the window. Grid and memo share one data source, so
 * the memo follows the row chosen in the grid. The save button inherited from the base form serves
 * here to read the events again.
 */
#include "purchasing/U_HistoricoManifesto.h"

#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/StdCtrls.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

using namespace platform::ui;
using platform::text::Variant;

// Numeric and two-letter codes give the same text: '3' and 'DO' both become "Desconhecimento".
// Coluna is joined into the SQL as it stands, so it has to be a column expression valid in the
// caller's query, such as H.EVENTO.
std::string U_HistoricoManifesto::TextoEvento(const std::string& Coluna)
{
    return "DECODE(" + Coluna +
           ", '1', 'Confirmação da Operação', 'CO', 'Confirmação da Operação',"
           " '2', 'Ciência da Operação', 'CC', 'Ciência da Operação', '3', 'Desconhecimento', 'DO', 'Desconhecimento',"
           " '4', 'Operação não Realizada', 'OR', 'Operação não Realizada', 'X', 'Desacordo')";
}

TF_HistoricoManifesto::TF_HistoricoManifesto(Component* AOwner) : TF_DetailGrid5(AOwner, "F_HistoricoManifesto")
{
    Caption = "Histórico de Manifestação do Destinatário";
    Width = 900;
    Height = 460;
    Position = FormPosition::ScreenCenter;
    B_Novo->Visible = false;
    Novo1->Visible = false;
    B_Grava->Caption = "&Sincronizar";
    B_Grava->Hint = "Envia Ciencia da Operação para verificar situação da nota";
    view_Historico = new DBGrid(this, "view_Historico", this);
    view_Historico->Top = 34;
    view_Historico->Width = 880;
    view_Historico->Height = 240;
    view_Historico->ReadOnly = true;
    view_Historico->SetDataSource(&DS_Historico);
    view_Historico->Columns = {{"CHAVE_ACESSO", "Chave", 300},
                               {"DESCRICAO_EVENTO", "Evento", 170},
                               {"DATA_EVENTO", "Data Evento", 120},
                               {"USUARIO", "Usuário", 90},
                               {"JUSTIFICATIVA", "Justificativa", 200}};
    auto* titulo = new Label(this, "lblRetorno", this);
    titulo->Caption = "Retorno Web Service";
    titulo->Top = 280;
    titulo->Left = 4;
    titulo->Width = 200;
    titulo->Height = 14;
    mmRetorno = new DBMemo(this, "mmRetorno", this);
    mmRetorno->Top = 300;
    mmRetorno->Width = 880;
    mmRetorno->Height = 110;
    mmRetorno->ReadOnly = true;
    mmRetorno->SetDataSource(&DS_Historico);
    mmRetorno->SetDataField("WEBSERVICE_RETORNO");
    // Only the text is set here; :chave must be bound before the query opens. WEBSERVICE_RETORNO
    // has no grid column but must stay selected, because mmRetorno reads it.
    Q_Historico.SQL().Add("SELECT H.ID_HISTORICO_MANIFESTO, H.CHAVE_ACESSO, H.EVENTO,");
    Q_Historico.SQL().Add("       " + U_HistoricoManifesto::TextoEvento("H.EVENTO") + " DESCRICAO_EVENTO,");
    Q_Historico.SQL().AddStrings({"       H.DATA_EVENTO, H.USUARIO, H.JUSTIFICATIVA, H.WEBSERVICE_RETORNO",
                                  "  FROM TALVO_NFE.HISTORICO_MANIFESTO H",
                                  " WHERE H.CHAVE_ACESSO = :chave",
                                  " ORDER BY H.DATA_EVENTO DESC"});
}

TF_HistoricoManifesto::~TF_HistoricoManifesto() { DestroyComponents(); }

void TF_HistoricoManifesto::B_GravaClick(Component*)
{
    // The key is taken from the parameter that produced the rows on screen, then bound again after
    // the close, so the reload stays on the same invoice.
    chave = Q_Historico.ParamByName("chave").AsString();
    Q_Historico.Close();
    Q_Historico.ParamByName("chave").SetAsString(chave);
    Q_Historico.Open();
}

bool U_HistoricoManifesto::TemHistorico(platform::db::Dataset& Nota)
{
    // A closed or empty dataset answers false before any field is read.
    return Nota.Active() && !Nota.IsEmpty() &&
           (Nota.FieldByName("IMPORTADA_D").AsString() == "Sim" || Nota.FieldByName("MDE").AsString() == "Sim/Confirmado");
}

void U_HistoricoManifesto::Abre(TF_Nota_Entrada_Novo& Lista)
{
    auto& nota = Lista.Q_Nota_Entrada;
    AbreChave(Lista, nota.FieldByName("CHAVE_ACESSO_NFE").AsString(), nota.FieldByName("ESPECIE").AsString(), true);
}

void U_HistoricoManifesto::AbreChave(TF_Nota_Entrada_Novo& Lista, const std::string& Chave, const std::string& Especie,
                                     bool Sincronizar)
{
    // The form is released on both paths, after the window closes or when opening fails, and the
    // exception still reaches the caller.
    auto* form = Create<TF_HistoricoManifesto>(&Lista);
    try {
        form->B_Grava->Visible = Sincronizar;
        form->chave = Chave;
        form->sEspecie = Especie;
        // The format "0" writes the company number without decimals, so 12 becomes "12".
        form->empresa = platform::text::FormatFloat("0", Lista.EmpresaCombo());
        form->Q_Historico.ParamByName("chave").SetAsString(form->chave);
        form->Q_Historico.Open();
        form->ShowModal();
    } catch (...) {
        form->Release();
        throw;
    }
    form->Release();
}
