// The soak's measurements: the process's resident memory, threads and open files read from
// /proc/self, one row per sample in a CSV file, and the verdict over the samples taken after the
// warm-up: first, last and largest value and the slope of each, and whether any of them grew.
#pragma once

#include <QString>

#include <cstdio>
#include <string>
#include <vector>

class ResourceSampler
{
public:
    struct Sample
    {
        double seconds = 0;
        long rssKb = 0;
        long threads = 0;
        long openFiles = 0;
        // What the soak had done by then, for the CSV.
        int unplugs = 0;
        int connections = 0;
        int bursts = 0;
        int resets = 0;
        int errors = 0;
    };

    // How much a measure may rise over the run after the warm-up before it counts as growth.
    // Memory takes a little slack for the allocator's own pools; threads and files only the
    // ones a connection in flight holds for a moment.
    static constexpr long RssSlackKb = 6 * 1024;
    static constexpr long ThreadSlack = 2;
    static constexpr long OpenFileSlack = 4;

    // Writes the CSV's header; an empty path keeps the samples in memory only.
    explicit ResourceSampler(const QString &csvPath);
    ~ResourceSampler();
    ResourceSampler(const ResourceSampler &) = delete;
    ResourceSampler &operator=(const ResourceSampler &) = delete;

    bool csvOpen() const { return m_csv != nullptr; }

    // Reads the process's figures now into sample and records it.
    void take(Sample sample);

    // The figures of every sample from warmUpSeconds on, one line per measure, and whether any
    // measure grew; false when there were too few samples to judge.
    struct Verdict
    {
        std::string text;
        bool grew = false;
        bool judged = false;
    };
    Verdict verdict(double warmUpSeconds) const;

    static long residentKb();
    static long threadCount();
    // The threads but Qt's pooled ones, which Qt keeps idle for a while after it converted or
    // scaled a large picture, in pools of its own.
    static long ownThreadCount();
    static long openFileCount();
    // What the threads are called and what the files are, for a report.
    static std::string threadNames();
    static std::string openFileNames();

private:
    FILE *m_csv = nullptr;
    std::vector<Sample> m_samples;
};
