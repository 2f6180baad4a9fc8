/*
 * Merges several manifests into one: the window lists the console's candidates and asks for
 * confirmation, and AgrupaRomaneios does the database work. The manifests to merge are not passed
 * as arguments; they are read from TALVO.CLAUSULA_IN under key 14, which must be filled
 * beforehand. The window owns no data, since its grid and its checks use the console's datasets,
 * so the console must outlive it.
 */
#include "billing/U_Faturamento_Agrupar_Romaneios.h"

#include "billing/U_Faturamento.h"
#include "core/U_DataModule_Library.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Query;

ComponentRef<TF_Faturamento_Agrupar_Romaneios> F_Faturamento_Agrupar_Romaneios;

TF_Faturamento_Agrupar_Romaneios::TF_Faturamento_Agrupar_Romaneios(Component* AOwner, TF_Faturamento& Console,
                                                                   std::string AName)
    : TF_DetailGrid5(AOwner, std::move(AName)), console_(Console)
{
    Caption = "Agrupar Romaneios";
    Width = 820;
    Height = 400;
    Position = FormPosition::ScreenCenter;
    // The inherited detail window is reduced to two choices: creation is hidden, and the save
    // button, relabelled, reaches the merge through the B_GravaClick override.
    B_Novo->Visible = false;
    Novo1->Visible = false;
    B_Grava->Caption = "&Agrupar";
    B_Grava->Hint = "Agrupar os romaneios selecionados";
    B_Sair->Caption = "&Cancelar";
    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->Align = AlignMode::Client;
    DBGrid1->SetDataSource(&console_.DS_AgruparRomaneios);
    DBGrid1->Columns = {{"SEQUENCIAL_ROMANEIO", "Romaneio"}, {"DATA_ROMANEIO", "Data"},
                        {"PEDIDOS", "Pedidos"},             {"NOTAS_FISCAIS", "Notas Fiscais"},
                        {"PLACA_VEICULO", "Placa"},         {"SEQUENCIAL_TRANSPORTADORA", "Transportadora"},
                        {"RAZAO_SOCIAL", "Razão Social", 240}};
    // This sorts the console's own dataset, not a copy, so the index stays set on it after the
    // window closes.
    console_.Q_AgruparRomaneios.SetIndexFieldNames("SEQUENCIAL_ROMANEIO");
}

void TF_Faturamento_Agrupar_Romaneios::B_GravaClick(Component*)
{
    // With no current manifest in the console the click does nothing and the window stays open;
    // the same happens below on any answer but Yes.
    if (!console_.Q_Romaneio.Active() || console_.Q_Romaneio.IsEmpty())
        return;
    if (MessageDlg("Deseja agrupar os romaneios? Esse processo não poderá ser desfeito.", MsgDlgType::Confirmation,
                   mbYesNo) != mrYes)
        return;
    U_Faturamento_Agrupar_Romaneios::AgrupaRomaneios();
    Close();
}

namespace U_Faturamento_Agrupar_Romaneios {

double AgrupaRomaneios()
{
    // The destination is fixed before anything moves: with 12, 10 and 15 under key 14 it is 10.
    // MIN returns a row even when the key is empty, and then the IN lists below match nothing, so
    // no order or note changes.
    Query destino("Q_RomaneioDestino", "Data_Base");
    destino.SQL().Add("SELECT MIN(NUMERO) ROMANEIO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 14 ");
    destino.Open();
    const double romaneio = destino.FieldByName("ROMANEIO").AsFloat();
    platform::db::Transaction transacao(DataModule_Library->Database1);
    Query bloco("Q_AgrupaRomaneios", "Data_Base");
    // Orders already in the destination are skipped and keep their loading order. The others are
    // appended one by one, by old manifest and old position, and the MAX is read again for each,
    // so it counts those just moved. Numbering runs separately per situation and company: if the
    // destination ends at 3 for a pair, two incoming orders of that pair get 4 and 5, while a pair
    // new to it starts at 1. The old manifest is kept in SEQUENCIAL_ROMANEIO_ANTERIOR; notes keep
    // no such trace.
    for (const char* linha : {
             "BEGIN ",
             "  FOR r IN (SELECT P.SEQUENCIAL_PEDIDO, P.SEQUENCIAL_ROMANEIO, P.SITUACAO, P.CODIGO_EMPRESA ",
             "              FROM TALVO_VEN.PEDIDO P ",
             "             WHERE P.SEQUENCIAL_ROMANEIO IN (SELECT C.NUMERO FROM TALVO.CLAUSULA_IN C WHERE C.CHAVE = 14) ",
             "               AND P.SEQUENCIAL_ROMANEIO <> :ROMANEIO_DESTINO ",
             "             ORDER BY P.SEQUENCIAL_ROMANEIO, P.ORDEM_CARREGAMENTO) LOOP ",
             "    UPDATE TALVO_VEN.PEDIDO ",
             "       SET SEQUENCIAL_ROMANEIO_ANTERIOR = r.SEQUENCIAL_ROMANEIO, ",
             "           ORDEM_CARREGAMENTO = (SELECT NVL(MAX(X.ORDEM_CARREGAMENTO), 0) + 1 ",
             "                                   FROM TALVO_VEN.PEDIDO X ",
             "                                  WHERE X.SEQUENCIAL_ROMANEIO = :ROMANEIO_DESTINO ",
             "                                    AND X.SITUACAO = r.SITUACAO ",
             "                                    AND X.CODIGO_EMPRESA = r.CODIGO_EMPRESA), ",
             "           SEQUENCIAL_ROMANEIO = :ROMANEIO_DESTINO ",
             "     WHERE SEQUENCIAL_PEDIDO = r.SEQUENCIAL_PEDIDO; ",
             "  END LOOP; ",
             "  UPDATE TALVO_MAT.NOTA_SAIDA ",
             "     SET SEQUENCIAL_ROMANEIO = :ROMANEIO_DESTINO ",
             "   WHERE SEQUENCIAL_ROMANEIO IN (SELECT C.NUMERO FROM TALVO.CLAUSULA_IN C WHERE C.CHAVE = 14); ",
             "END; ",
         })
        bloco.SQL().Add(linha);
    bloco.ParamByName("ROMANEIO_DESTINO").SetAsFloat(romaneio);
    bloco.ExecSQL();
    // Committed only once the whole block has run, so orders and notes change manifest together.
    transacao.Commit();
    return romaneio;
}

}
