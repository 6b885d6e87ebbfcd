/*
 * Adapts the export service interface to a single RawDataExporter: each exportDay call is passed
 * on to the same object, so requests that overlap meet in that exporter's queue.
 */
#include "engine/detection/export/RawDataExportService.h"

#include "engine/core/session/SessionText.h"
#include "engine/detection/export/RawDataExporter.h"

namespace nocterra {
namespace {

class RawDataExportService final : public NTRawDataExportService {
 public:
  void exportDay(std::shared_ptr<NTConfiguration> configuration, platform::Date date, NocterraLockStateData lockStateData,
                 Completion completion) override {
    exporter_->exportForDate(date, std::move(lockStateData), std::move(configuration), std::move(completion));
  }
  std::string scanReportPath(platform::Date date) override { return sessiontext::scanReportPath(date); }

 private:
  // Held by shared_ptr because the exporter reaches itself through weak_from_this, which needs a
  // shared owner.
  std::shared_ptr<RawDataExporter> exporter_ = std::make_shared<RawDataExporter>();
};

}  // namespace

std::shared_ptr<NTRawDataExportService> makeRawDataExportService() { return std::make_shared<RawDataExportService>(); }

}  // namespace nocterra
