#include "checks/FieldCheck.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "checks/DurationText.h"
#include "checks/LinkedAddress.h"
#include "fields/FieldModel.h"
#include "grid/RecordGrid.h"
#include "lists/CurrentList.h"
#include "platform/Dialogs.h"
#include "platform/TableFile.h"
#include "platform/TextCodec.h"

namespace {

using Clock = std::chrono::steady_clock;

// What a worker needs of its row, taken on the user-interface thread when the row is started, so
// that no worker reads a grid that may change meanwhile.
struct RowJob {
    int row = 0;
    int32_t bookmark = 0;
    uint64_t rowsReplaced = 0;  // the grid's count when the row was taken
    // Per field, in field order: the address to probe for a Ping field, nothing for any other
    // field and for a Ping field whose link names no field or a QQ number.
    std::vector<std::optional<std::string>> addresses;
    std::vector<bool> isPing;
};

struct CheckResult {
    int32_t bookmark;
    int column;
    std::string text;
};

// A worker's result on its way to the grid, with what the row showed when it was taken.
struct GridResult {
    FieldCheckResult result;
    int32_t bookmark = 0;
    uint64_t rowsReplaced = 0;
};

}  // namespace

class FieldCheck::Run {
  public:
    explicit Run(FieldCheck& check) : check_(check), fields_(check.list_.fields) {
        // The list cannot change while a check runs: its table stays open until the end.
        table_ = check.table_;
        for (const ListField& field : fields_)
            if (const ListField* linked = linkedField(field); linked && isLinkType(linked->type))
                readsRecords_ = true;
    }

    void run() {
        FieldCheckState& state = check_.state_;
        if (check_.hooks_.enableTree) check_.hooks_.enableTree(false);
        state.workers = 0;
        committer_ = std::thread([this] { commitEverySoOften(); });
        const int rows = check_.grid_.rowCount();
        for (int row = 1; row <= rows; ++row) {
            if (state.stopRequested) break;
            RowJob job = takeRow(row);
            ++state.workers;
            const size_t slot = threads_.size();
            threads_.emplace_back([this, slot, job = std::move(job)] { checkRow(slot, job); });
            while (state.workers >= kMostWorkers) waitStep();
        }
        while (state.workers > 0) waitStep();
        joinFinished();
        showResults();
        {
            std::lock_guard lock(commitMutex_);
            finishing_ = true;
        }
        commitWake_.notify_one();
        committer_.join();
        const bool saved = commitResults();
        if (check_.hooks_.enableTree) check_.hooks_.enableTree(true);
        state.running = false;
        if (check_.hooks_.refreshGrid) check_.hooks_.refreshGrid();
        if (!saved)
            check_.dialogs_.showMessage(GBK("PING结果未能保存：") + commitError_,
                                        check_.productTitle_, MessageIcon::Exclamation);
    }

  private:
    RowJob takeRow(int row) {
        RowJob job;
        job.row = row;
        RecordGrid& grid = check_.grid_;
        // What each Ping field's linked field holds: a cell's text, or for a link, whose cell
        // shows its title, the stored value that holds its address.
        std::vector<std::string> linkedTexts(fields_.size());
        job.bookmark = grid.rowRecord(row).bookmark;
        job.rowsReplaced = grid.rowsReplaced();
        for (size_t i = 0; i < fields_.size(); ++i)
            if (const ListField* linked = linkedField(fields_[i]);
                linked && !isLinkType(linked->type))
                linkedTexts[i] = grid.cellText(row, fields_[i].link);
        Record record;
        if (readsRecords_ && table_)
            if (Result<Record> stored = table_->read(job.bookmark))
                record = std::move(stored.value());
        for (size_t i = 0; i < fields_.size(); ++i) {
            const ListField& field = fields_[i];
            job.isPing.push_back(field.type == FieldType::Ping);
            const ListField* linked = linkedField(field);
            if (!linked) {
                job.addresses.emplace_back();
                continue;
            }
            // A record removed meanwhile has no stored value: its address is empty.
            const size_t column = static_cast<size_t>(field.link - 1);
            if (isLinkType(linked->type) && column < record.size())
                if (const auto* text = std::get_if<std::string>(&record[column]))
                    linkedTexts[i] = *text;
            job.addresses.push_back(linkedAddress(linked->type, linkedTexts[i]));
        }
        return job;
    }

    // The field a Ping field checks, or none.
    const ListField* linkedField(const ListField& field) const {
        if (field.type != FieldType::Ping || field.link < 1 ||
            field.link > static_cast<int>(fields_.size()))
            return nullptr;
        return &fields_[static_cast<size_t>(field.link - 1)];
    }

    // On a worker thread.
    void checkRow(size_t slot, const RowJob& job) {
        {
            std::unique_ptr<HttpClient> client = check_.makeClient_();
            // A stop aborts the requests in flight instead of waiting for their time limits.
            if (client) client->abortWhen(check_.state_.stopRequested);
            for (size_t i = 0; i < job.isPing.size(); ++i) {
                if (job.isPing[i]) {
                    int status = 0;
                    const auto start = Clock::now();
                    if (job.addresses[i] && client)
                        status =
                            client->probeStatus(*job.addresses[i], check_.timings_.requestWait);
                    const auto elapsed =
                        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
                    // An aborted request has no result to write; an answer that came is kept.
                    if (status == 0 && check_.state_.stopRequested) break;
                    const FieldCheckResult result{job.row, static_cast<int>(i) + 1,
                                                  job.addresses[i].value_or(std::string()), status,
                                                  checkResultText(elapsed.count(), status)};
                    handOver(job, result);
                }
                if (check_.state_.stopRequested) break;
            }
        }
        {
            std::lock_guard lock(doneMutex_);
            --check_.state_.workers;
            finished_.push_back(slot);
        }
        done_.notify_one();
    }

    // On a worker thread: the record is written by bookmark with the next commit; the grid is
    // the window's thread's, which takes the result from the queue at its next wait step.
    void handOver(const RowJob& job, const FieldCheckResult& result) {
        {
            std::lock_guard lock(pendingMutex_);
            pending_.push_back({job.bookmark, result.column, result.text});
        }
        {
            std::lock_guard lock(doneMutex_);
            forGrid_.push_back({result, job.bookmark, job.rowsReplaced});
        }
        done_.notify_one();
    }

    // A result goes into the grid only where the row still shows the record it was taken from,
    // of the same list.
    void showResults() {
        std::vector<GridResult> results;
        {
            std::lock_guard lock(doneMutex_);
            results.swap(forGrid_);
        }
        RecordGrid& grid = check_.grid_;
        for (const GridResult& r : results) {
            const int row = r.result.row;
            if (grid.rowsReplaced() == r.rowsReplaced && row <= grid.rowCount() &&
                grid.rowRecord(row).bookmark == r.bookmark)
                grid.setCellText(row, r.result.column, r.result.text);
            if (check_.hooks_.resultWritten) check_.hooks_.resultWritten(r.result);
        }
    }

    // Waits until a worker has a result or finishes, or the event step has passed; shows the
    // results and lets events through.
    void waitStep() {
        {
            std::unique_lock lock(doneMutex_);
            done_.wait_for(lock, check_.timings_.eventStep,
                           [this] { return !finished_.empty() || !forGrid_.empty(); });
        }
        joinFinished();
        showResults();
        if (check_.yieldToUi_) check_.yieldToUi_();
    }

    // A finished worker's thread is joined at once, so that a long run does not keep the stacks
    // of every row it has done.
    void joinFinished() {
        std::vector<size_t> finished;
        {
            std::lock_guard lock(doneMutex_);
            finished.swap(finished_);
        }
        for (size_t slot : finished) threads_[slot].join();
    }

    // On a thread of its own, so that the user-interface thread never waits for the disk while
    // the run goes on.
    void commitEverySoOften() {
        std::unique_lock lock(commitMutex_);
        while (!finishing_) {
            if (commitWake_.wait_for(lock, check_.timings_.commitInterval,
                                     [this] { return finishing_; }))
                break;
            lock.unlock();
            commitResults();
            lock.lock();
        }
    }

    // Writes the results gathered so far in one batch; on failure they are kept for the next
    // commit, so that a reader holding the file up for a moment costs nothing.
    bool commitResults() {
        std::vector<CheckResult> results;
        {
            std::lock_guard lock(pendingMutex_);
            results.swap(pending_);
        }
        if (results.empty()) return true;
        // The table the run began on, whatever list is current meanwhile. A record removed
        // meanwhile takes no result; a result the table refuses fails the batch.
        Result<void> written = table_ ? Result<void>() : Failure{GBK("列表没有打开")};
        if (table_) {
            Transaction batch(*table_);
            for (size_t i = 0; written && i < results.size(); ++i)
                if (Result<bool> updated =
                        table_->update(results[i].bookmark, {{results[i].column, results[i].text}});
                    !updated)
                    written = Failure{updated.error()};
            if (written) written = batch.commit();
        }
        if (written) return true;
        commitError_ = written.error();
        std::lock_guard lock(pendingMutex_);
        pending_.insert(pending_.begin(), results.begin(), results.end());
        return false;
    }

    FieldCheck& check_;
    const std::vector<ListField> fields_;
    TableFile* table_ = nullptr;
    bool readsRecords_ = false;  // a Ping field checks a link, whose address only the record holds
    std::vector<std::thread> threads_;
    std::mutex pendingMutex_;  // guards the results the committer has yet to write
    std::vector<CheckResult> pending_;
    std::mutex doneMutex_;
    std::condition_variable done_;
    std::vector<GridResult> forGrid_;  // results the window's thread has yet to show
    std::vector<size_t> finished_;     // slots of workers that ended and are not joined yet
    std::thread committer_;
    std::mutex commitMutex_;
    std::condition_variable commitWake_;
    bool finishing_ = false;  // the workers are done: the committer leaves the last commit
    std::string commitError_;
};

FieldCheck::FieldCheck(RecordGrid& grid, CurrentList& list, TableFile* table, Dialogs& dialogs,
                       std::string productTitle, FieldCheckState state,
                       HttpClientFactory makeClient, UiYield yieldToUi, FieldCheckHooks hooks,
                       FieldCheckTimings timings)
    : grid_(grid),
      list_(list),
      table_(table),
      dialogs_(dialogs),
      productTitle_(std::move(productTitle)),
      state_(state),
      makeClient_(std::move(makeClient)),
      yieldToUi_(std::move(yieldToUi)),
      hooks_(std::move(hooks)),
      timings_(timings) {}

void FieldCheck::runFieldCheck() {
    Run(*this).run();
}
