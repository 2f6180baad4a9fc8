/*
 * Registers a routine that produces the XML of an intake document from the intake record itself
 * and stores it. ExportaXml finds the record by access key and company, has DocumentoEntregue
 * build the text when no XML is stored for the key yet, and then marks the intake as downloaded.
 * Documents without a numbered record end the call without any change.
 */
#include "hostdb/HostDb.h"

#include <cstdio>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// What the distribution service delivers of an intake document: its process file with the intake
// record's number, series, emitter, total and emission.
std::string DocumentoEntregue(Session& s, const Variant& Id)
{
    // Date and time are formatted apart and joined by a 'T', so 5 March 2024 at 14:07:09 becomes
    // 2024-03-05T14:07:09; the fixed offset -03:00 is added when the XML is built.
    const auto r = s.Execute("SELECT CHAVE_ACESSO, NNF, SERIE, CNPJ_EMITENTE, NOME_EMITENTE, NVL(VALOR_TOTAL, 0), "
                             "       TO_CHAR(DHEMI, 'YYYY-MM-DD') || 'T' || TO_CHAR(DHEMI, 'HH24:MI:SS'), TIPO_CONSULTA "
                             "  FROM TALVO_FIS.MDE_CONSULTARETORNO WHERE ID_MDE_CONSULTARETORNO = :ID",
                             {{"ID", Id}});
    // Throws when the id has no row; ExportaXml passes an id it has just read from this table.
    const auto& l = r.rows.at(0);
    // Turns a Null column into empty text, which leaves the element present but empty.
    const auto t = [&](size_t i) { return l[i].IsNull() ? std::string() : l[i].AsString(); };
    char total[32];
    // Two decimals are written even for whole amounts: 1234.5 becomes 1234.50, and a Null total,
    // already 0 from the query, becomes 0.00.
    std::snprintf(total, sizeof total, "%.2f", l[5].AsFloat());
    if (t(7) == "CTE")
        return "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"3.00\"><CTe><infCte Id=\"CTe" + t(0) +
               "\" versao=\"3.00\"><ide><serie>" + t(2) + "</serie><nCT>" + t(1) + "</nCT><dhEmi>" + t(6) +
               "-03:00</dhEmi></ide><emit><CNPJ>" + t(3) + "</CNPJ><xNome>" + t(4) + "</xNome></emit><vPrest><vTPrest>" +
               total + "</vTPrest></vPrest></infCte></CTe></cteProc>";
    // The default form: a query type other than "CTE", Null included, produces an NF-e.
    return "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe><infNFe Id=\"NFe" + t(0) +
           "\" versao=\"4.00\"><ide><serie>" + t(2) + "</serie><nNF>" + t(1) + "</nNF><dhEmi>" + t(6) +
           "-03:00</dhEmi></ide><emit><CNPJ>" + t(3) + "</CNPJ><xNome>" + t(4) + "</xNome></emit><total><ICMSTot><vNF>" +
           total + "</vNF></ICMSTot></total></infNFe></NFe></nfeProc>";
}

// PR_EXPORTA_XML(company, species, emission, number, key, NSU, handle): a document the service numbered
// (an NSU) is stored once with its intake records marked downloaded; one without an NSU is not delivered.
void ExportaXml(Session& s, std::vector<Variant>& a)
{
    const Variant& chave = a[4];
    // With several numbered records for the key, the highest id supplies the data. MAX returns one
    // row holding Null when there is none, so the Null test below is the one that catches a
    // document without an NSU.
    const auto intake = s.Execute("SELECT MAX(ID_MDE_CONSULTARETORNO) FROM TALVO_FIS.MDE_CONSULTARETORNO "
                                  " WHERE CHAVE_ACESSO = :CHAVE AND CODIGO_EMPRESA = :EMPRESA AND NSU IS NOT NULL",
                                  {{"CHAVE", chave}, {"EMPRESA", a[0]}});
    if (intake.rows.empty() || intake.rows[0][0].IsNull())
        return;
    // Counts only rows that hold an XML, so a row with the key but no file does not prevent the
    // insert.
    const auto guardado = s.Execute("SELECT COUNT(*) FROM TALVO_FIS.MDE_XMLNFE WHERE CHAVE = :CHAVE AND ARQUIVO_XML IS NOT NULL",
                                    {{"CHAVE", chave}});
    if (guardado.rows[0][0].AsInteger() == 0)
        s.Execute("INSERT INTO TALVO_FIS.MDE_XMLNFE (ID_MDE_XMLNFE, CHAVE, ARQUIVO_ZIP_NOME, ARQUIVO_XML) "
                  "SELECT NVL(MAX(ID_MDE_XMLNFE), 0) + 1, :CHAVE, :NOME, :XML FROM TALVO_FIS.MDE_XMLNFE",
                  {{"CHAVE", chave},
                   {"NOME", Variant(chave.AsString() + ".zip")},
                   {"XML", Variant(DocumentoEntregue(s, intake.rows[0][0]))}});
    // Stands outside the condition, so the mark is also set when the XML was already stored by an
    // earlier call.
    s.Execute("UPDATE TALVO_FIS.MDE_CONSULTARETORNO SET XML_DOWNLOAD = 'S' WHERE CHAVE_ACESSO = :CHAVE",
              {{"CHAVE", chave}});
}

}

// The forced download of an intake document's XML.
void RegisterTalvoFisPkgMdeIntake(Session& session)
{
    // The signature takes seven arguments, but only the company (first) and the key (fifth) are
    // read.
    session.Routines().Register(Routine{"TALVO_FIS.PKG_MDE.PR_EXPORTA_XML", false,
                                        std::vector<ParamMode>(7, ParamMode::In), 7,
                                        [](Session& s, std::vector<Variant>& a) {
                                            ExportaXml(s, a);
                                            return Variant::Null();
                                        }});
}

}
