#pragma once

#include <QString>

// The SQL of the report template screen, exactly as it is sent.
namespace TemplateSql {

// Get_cTag's batch: the asset's key from the host's list of all assets, then
// its calibrations in the segregate (C2301, C2333, ctag), current record first,
// newest first. The asset number is quoted here.
QString Get_cTag(const QString& assetNumber, const QString& segregate);

// frm_AssetPrompt's drop-down rows: asset number, maker and model of every item
// of the segregate.
QString AssetPromptList(const QString& segregate);

} // namespace TemplateSql
