// Growth is judged on thirds rather than on single samples: the program's figures swing with
// what it is doing at the moment (a stream open or not, a dialog up), so a measure grew when the
// last third of the run sits above the first third by more than the slack, both at its top and
// in its middle, or when its fitted slope projects such a rise over the run.
#include "tools/soak/ResourceSampler.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Returns the first number after "name:" in the process's status file, or -1 when the file cannot
// be opened or no line starts with that key. For a line "VmRSS:   123456 kB", the text after the
// key is trimmed to "123456 kB" and split on spaces, and its first piece is parsed. A piece that
// does not parse yields 0 from toLong.
long statusField(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The colon is part of the key, so a field whose name merely begins with the requested name is
    // not matched.
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Takes its vector by value, so sorting leaves the caller's order alone, and an empty vector gives
// 0. For {7,1,5,3} the sorted middle index is 2 and the result is (3+5)/2 = 4; for {5,1,3} it is
// 3.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Least-squares slope of value over seconds, per minute.
double slopePerMinute(const std::vector<double> &seconds, const std::vector<double> &values)
{
    // Samples at 0, 60 and 120 s with values 100, 110 and 120 give meanX 60 and meanY 110, then
    // sxy 1200 and sxx 7200. That is 1/6 per second, which is returned as 10 per minute.
    const size_t n = values.size();
    double meanX = 0;
    double meanY = 0;
    for (size_t i = 0; i < n; ++i) {
        meanX += seconds[i] / n;
        meanY += values[i] / n;
    }
    double sxy = 0;
    double sxx = 0;
    for (size_t i = 0; i < n; ++i) {
        sxy += (seconds[i] - meanX) * (values[i] - meanY);
        sxx += (seconds[i] - meanX) * (seconds[i] - meanX);
    }
    // When every sample has the same time, sxx is 0 and the slope is taken as 0.
    return sxx > 0 ? sxy / sxx * 60 : 0;
}

} // namespace

// With an empty path, or a file that cannot be opened, m_csv stays null; take then keeps samples
// in memory only, and csvOpen reports false.
ResourceSampler::ResourceSampler(const QString &csvPath)
{
    if (csvPath.isEmpty())
        return;
    m_csv = std::fopen(QFile::encodeName(csvPath).constData(), "w");
    if (m_csv) {
        std::fputs(
            "seconds,rss_kb,threads,open_files,unplugs,connections,bursts,resets,errors\n", m_csv);
        std::fflush(m_csv);
    }
}

ResourceSampler::~ResourceSampler()
{
    if (m_csv)
        std::fclose(m_csv);
}

long ResourceSampler::residentKb()
{
    return statusField("VmRSS");
}

long ResourceSampler::threadCount()
{
    return statusField("Threads");
}

long ResourceSampler::openFileCount()
{
    // The listing's own descriptor is open while it is read, and is not counted.
    return long(QDir(QStringLiteral("/proc/self/fd"))
                    .entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files | QDir::Dirs)
                    .size())
        - 1;
}

// Each entry under /proc/self/task is one thread; only those whose comm reads exactly "Thread
// (pooled)" are left out. A thread whose comm cannot be opened, for instance because it ended
// during the listing, is not counted.
long ResourceSampler::ownThreadCount()
{
    long count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() != "Thread (pooled)")
            ++count;
    }
    return count;
}

// Names come in the directory listing's order, each followed by one space, so the result ends in a
// space unless it is empty.
std::string ResourceSampler::threadNames()
{
    std::string names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            names += comm.readAll().trimmed().toStdString() + ' ';
    }
    return names;
}

// Each descriptor's link target is followed by a space; a descriptor whose link cannot be read
// contributes just the space.
std::string ResourceSampler::openFileNames()
{
    std::string names;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot))
        names += QFile::symLinkTarget(fds.filePath(fd)).toStdString() + ' ';
    return names;
}

// The three process figures are read at the moment of the call and replace whatever the caller put
// there; the time and the counters come from the caller.
void ResourceSampler::take(Sample sample)
{
    sample.rssKb = residentKb();
    sample.threads = threadCount();
    sample.openFiles = openFileCount();
    m_samples.push_back(sample);
    if (!m_csv)
        return;
    std::fprintf(m_csv, "%.1f,%ld,%ld,%ld,%d,%d,%d,%d,%d\n", sample.seconds, sample.rssKb,
        sample.threads, sample.openFiles, sample.unplugs, sample.connections, sample.bursts,
        sample.resets, sample.errors);
    // Flushing every row keeps the file complete up to the last sample even if the process ends
    // without running the destructor.
    std::fflush(m_csv);
}

ResourceSampler::Verdict ResourceSampler::verdict(double warmUpSeconds) const
{
    // Pointers into m_samples stay valid here because this const method adds no samples while it
    // runs.
    std::vector<const Sample *> judged;
    for (const Sample &sample : m_samples) {
        if (sample.seconds >= warmUpSeconds)
            judged.push_back(&sample);
    }
    Verdict verdict;
    // With fewer than six samples a third would hold at most one. The run then counts as grown
    // with judged left false, so a caller that looks at grew fails it rather than passing
    // unjudged.
    if (judged.size() < 6) {
        verdict.text = "too few samples after the warm-up to judge\n";
        verdict.grew = true;
        return verdict;
    }
    verdict.judged = true;

    // With 20 judged samples, third is 6: the first and the last six values form the thirds, the
    // middle eight take part only in the slope, and span runs from the first judged sample to the
    // last.
    const size_t third = judged.size() / 3;
    const double span = judged.back()->seconds - judged.front()->seconds;
    const auto judge = [&](const char *name, const char *unit, long slack,
                           const std::function<long(const Sample &)> &field) {
        std::vector<double> seconds;
        std::vector<double> values;
        for (const Sample *sample : judged) {
            seconds.push_back(sample->seconds);
            values.push_back(double(field(*sample)));
        }
        const std::vector<double> first(values.begin(), values.begin() + third);
        const std::vector<double> last(values.end() - third, values.end());
        const double firstTop = *std::max_element(first.begin(), first.end());
        const double lastTop = *std::max_element(last.begin(), last.end());
        const double rise = median(last) - median(first);
        const double slope = slopePerMinute(seconds, values);
        // Both branches require the median rise. For memory with slack 6144 kB, medians of 100000
        // and 108000 give a rise of 8000. That counts as growth if the last top exceeds the first
        // by over 6144, or if a slope of 500 kB/min over a 20-minute span projects 10000.
        const bool grew = (lastTop - firstTop > slack && rise > slack)
            || (slope * span / 60 > slack && rise > slack);
        // snprintf cuts a line longer than 255 characters instead of writing past the buffer.
        char line[256];
        std::snprintf(line, sizeof line,
            "%-10s first %ld, last %ld, max %.0f, min %.0f %s; median first third %.0f, last "
            "third %.0f; slope %+.2f %s/min%s\n",
            name, field(*judged.front()), field(*judged.back()),
            *std::max_element(values.begin(), values.end()),
            *std::min_element(values.begin(), values.end()), unit, median(first), median(last),
            slope, unit, grew ? "  GREW" : "");
        verdict.text += line;
        // Once any measure sets grew, it stays set for the whole verdict.
        verdict.grew = verdict.grew || grew;
    };
    judge("memory", "kB", RssSlackKb, [](const Sample &s) { return s.rssKb; });
    judge("threads", "", ThreadSlack, [](const Sample &s) { return s.threads; });
    judge("files", "", OpenFileSlack, [](const Sample &s) { return s.openFiles; });
    return verdict;
}
