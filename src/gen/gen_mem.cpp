/* gen_mem.cpp
 *     The memory layer: every block is framed by guard words, listed in an
 *     allocation table with its allocator's source position and owner count,
 *     and can be validated and listed. A failed heap call trims the heap and
 *     retries once. The table and the statistics are guarded by one mutex.
 *
 *     A pool carves small blocks one after another from large chunks of its
 *     own: a block from a pool is a block like any other (framed, in the
 *     table, counted, freed or resized as usual), but its storage goes back
 *     to the heap with its chunk, once the chunk holds no block and its pool
 *     carves no more from it. A reader that makes a great many small blocks
 *     that live as long as what it reads saves a heap call per block, and
 *     the chunks fill whole pages, huge ones where the system offers them. */
#include "gen.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

/* An entry of the allocation table, five words (the block start at any
 * four-byte boundary); a block's pool chunk, if any, is found by its place. */
struct __attribute__((packed, aligned(4))) gen_mem_table_struc {
    char *p;            /* block start, null when the entry is free */
    std::uint32_t site; /* the allocator's source path and line, in mem_sites */
    int link;           /* owner count in use, next free entry while free */
    int serial;
};
static_assert(sizeof(gen_mem_table_struc) == 20, "a table entry is five words");

/* A source position that allocated: its path (kept by pointer) and line. */
struct gen_mem_site_struc {
    const char *file;
    int line;
};

/* A chunk of a pool; base null while the slot is free. */
struct pool_chunk_struc {
    char *base;       /* the storage from the heap */
    std::size_t size; /* its bytes */
    char *next, *end; /* the room still to carve */
    std::size_t room; /* the bytes it carves from, in all */
    std::size_t used; /* the bytes of its blocks in the table */
    int live;         /* blocks of the chunk in the table */
    bool current;     /* its pool still carves from it */
};

/* A pool: open, the chunk it carves from (-1 none yet), the size of the next. */
struct pool_struc {
    bool open;
    int chunk;
    std::size_t next_size;
};

/* Chunk sizes double from the first to the last; blocks above the largest
 * size a pool takes come from the heap. A chunk of a huge page or more is
 * carved between huge page boundaries only, so that all of what it gives is
 * backed by huge pages where the system has them. */
const std::size_t POOL_FIRST_CHUNK = (std::size_t)64 << 10;
const std::size_t POOL_LAST_CHUNK = (std::size_t)2 << 20;
const std::size_t POOL_HUGE_PAGE = (std::size_t)2 << 20;
const std::uint32_t POOL_MAX_BLOCK = 16 << 10;

const int TABLE_STEP = 10000;
/* The allocation table's storage from this size on is huge storage. */
const std::size_t TABLE_HUGE = (std::size_t)2 << 20;

/* Offsets in a block: guard, size, user data ... table index, guard. */
inline std::uint32_t &word_at(char *b, std::size_t off) { return *reinterpret_cast<std::uint32_t *>(b + off); }

/* Storage of at least this many bytes starts on a huge page boundary and
 * is advised to be backed by huge pages: a feature array, a pool chunk, an
 * attribute list or the allocation table of a large layer is written page
 * after page while it is read, and every small page would cost a fault of
 * its own (where faults are dear, as under some virtual machines, they
 * cost more than the reading). A large block grows into new storage of
 * that kind, copied, so that it keeps both. */
const std::size_t HUGE_STORAGE = (std::size_t)4 << 20;

/* Asks the system to back [p, p + bytes) with huge pages where it can;
 * nothing changes where it has none. */
void advise_huge_pages(void *p, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const std::uintptr_t huge = POOL_HUGE_PAGE;
    std::uintptr_t b = ((std::uintptr_t)p + huge - 1) & ~(huge - 1);
    std::uintptr_t e = ((std::uintptr_t)p + bytes) & ~(huge - 1);
    if (e > b)
        (void)madvise(reinterpret_cast<void *>(b), e - b, MADV_HUGEPAGE);
#else
    (void)p, (void)bytes;
#endif
}

/* Storage of size bytes on a huge page boundary. Its whole huge pages are
 * backed by huge pages; a last one partly used keeps small pages, so that a
 * block that is written to its end holds no more than its bytes. */
void *huge_storage(std::size_t size)
{
    void *p = nullptr;
    if (posix_memalign(&p, POOL_HUGE_PAGE, size) != 0)
        return nullptr;
    advise_huge_pages(p, size);
    return p;
}

/* Storage p of old_size bytes resized to size, as realloc does; storage of
 * huge_from bytes or more that grows (or starts) is huge storage. */
void *resize_storage(void *p, std::size_t old_size, std::size_t size, std::size_t huge_from)
{
    if (size < huge_from || (p && size <= old_size))
        return std::realloc(p, size);
    void *q = huge_storage(size);
    if (!q)
        return nullptr;
    if (p) {
        std::memcpy(q, p, old_size);
        std::free(p);
    }
    return q;
}

void *plain_alloc(std::size_t size) { return size >= HUGE_STORAGE ? huge_storage(size) : std::malloc(size); }
void *plain_resize(void *p, std::size_t size)
{
    return resize_storage(p, p ? malloc_usable_size(p) : 0, size, HUGE_STORAGE);
}
void plain_release(void *p) { std::free(p); }

const gen_mem_heap_struc default_heap = {plain_alloc, plain_resize, plain_release};
gen_mem_heap_struc heap = default_heap;

std::mutex mem_lock;
gen_mem_table_struc *malloc_buf = nullptr;
int malloc_buf_num = 0;
std::size_t table_room = 0;  /* the entries the table's storage holds */
std::size_t table_bytes = 0; /* the bytes of the table's storage */
bool table_mapped = false;   /* the storage is mapped pages, not heap */

/* The source positions blocks were allocated at, each once (site 0 none):
 * a table entry holds a position's number instead of its path and line.
 * A few recent positions are found at once through a small cache by
 * address and line; the others through the map. Both are made with the
 * first position and kept to the end of the process, so that the static
 * objects of other files can take and free blocks before this file's are
 * made and after they are gone. Guarded by mem_lock. */
std::vector<gen_mem_site_struc> *mem_sites = nullptr;
struct site_key_hash {
    std::size_t operator()(const std::pair<const char *, int> &k) const
    {
        return std::hash<const void *>()(k.first) * 31u + (std::size_t)(unsigned)k.second;
    }
};
typedef std::unordered_map<std::pair<const char *, int>, std::uint32_t, site_key_hash> site_map_type;
site_map_type *site_map = nullptr;
const int SITE_CACHE = 64;
struct site_cache_struc {
    const char *file;
    int line;
    std::uint32_t site;
} site_cache[SITE_CACHE];

/* The number of the source position file, line, taken when new; 0 when
 * a new one cannot be kept. Lock held. */
std::uint32_t take_site(const char *file, int line)
{
    std::size_t h = (((std::uintptr_t)file >> 3) ^ ((std::size_t)(unsigned)line * 0x9e3779b1u)) % SITE_CACHE;
    site_cache_struc &c = site_cache[h];
    if (c.site && c.file == file && c.line == line)
        return c.site;
    std::uint32_t site = 0;
    try {
        if (!mem_sites)
            mem_sites = new std::vector<gen_mem_site_struc>(1, gen_mem_site_struc{nullptr, 0});
        if (!site_map)
            site_map = new site_map_type();
        auto it = site_map->find({file, line});
        if (it != site_map->end())
            site = it->second;
        else {
            mem_sites->push_back(gen_mem_site_struc{file, line});
            site = (std::uint32_t)(mem_sites->size() - 1);
            try {
                site_map->emplace(std::make_pair(file, line), site);
            } catch (...) {
                mem_sites->pop_back();
                throw;
            }
        }
    } catch (...) {
        return 0;
    }
    c = site_cache_struc{file, line, site};
    return site;
}

const gen_mem_site_struc &site_of(const gen_mem_table_struc &e)
{
    static const gen_mem_site_struc none = {nullptr, 0};
    return mem_sites && e.site < mem_sites->size() ? (*mem_sites)[e.site] : none;
}
int free_head = -1;
gen_mem_info_struc mem_info = {0, 0, 0, 0, 0};

/* The serial of the next allocation, taken under mem_lock: the count wraps
 * from the largest int to 0, so that a process past 2^31 allocations goes on
 * with non-negative serials. */
int take_serial()
{
    int serial = mem_info.serial;
    mem_info.serial = serial == INT_MAX ? 0 : serial + 1;
    return serial;
}

bool set_gmf_code = false;
int gmf_code = 0;
int heap_size_mib = 0;

/* Pools and their chunks, guarded by mem_lock; the pool each thread's
 * allocations go to (-1 the heap). */
std::vector<pool_chunk_struc> pool_chunks;
/* The chunks in use by the start of their storage, to find a block's chunk
 * from where it lies; made with the first chunk and kept to the end, as
 * the source positions are. */
std::map<const char *, int> *chunk_by_base = nullptr;
std::vector<pool_struc> pools;
thread_local int pool_in_use = -1;

/* Emptied chunks of the largest size, kept for the next chunk a pool starts:
 * their pages are backed already, so a layer read after a released one does
 * not fault in and zero them again. The system may take their pages back
 * while they wait (they read as anything then); gen__mem_pool_spare_free
 * gives them back to the heap. Guarded by mem_lock. */
const std::size_t POOL_SPARE_MAX = 32;
std::vector<char *> spare_chunks;

/* The pool chunk holding the block at b, -1 for a heap block; lock held. */
int chunk_of(const char *b)
{
    if (!chunk_by_base)
        return -1;
    auto it = chunk_by_base->upper_bound(b);
    if (it == chunk_by_base->begin())
        return -1;
    --it;
    const pool_chunk_struc &c = pool_chunks[(std::size_t)it->second];
    return b < c.base + c.size ? it->second : -1;
}

/* Where a chunk of a huge page or more carves from, in the storage of base. */
char *huge_start(char *base)
{
    return reinterpret_cast<char *>(((std::uintptr_t)base + POOL_HUGE_PAGE - 1) & ~(POOL_HUGE_PAGE - 1));
}

void *default_malloc(int size, int track, const char *file, int line);
void *default_calloc(int count, int element_size, int track, const char *file, int line);
void *default_realloc(void *p, int size, int track, const char *file, int line);
void default_free(void *p, int track, const char *file, int line);
int default_link(void *p);
int default_link_count(void *p, int *count_p);

const gen_mem_ops_struc default_ops = {default_malloc, default_calloc, default_realloc,
                                       default_free,   default_link,   default_link_count};
gen_mem_ops_struc ops_copy;
const gen_mem_ops_struc *ops_in_use = &default_ops;

void set_code(int code)
{
    if (set_gmf_code)
        gmf_code = code;
}

#define MEM_REPORT(cond_text) \
    (gen__log_report("INTERNAL", "(" cond_text ") at %s %d\n", __FILE__, __LINE__), gen__err_sound())

/* One heap call, then after a failure a trim of the heap and one retry. */
void *heap_call(void *old, std::size_t bsize, bool resize)
{
    void *b = resize ? heap.resize(old, bsize) : heap.alloc(bsize);
    if (b)
        return b;
    int released = malloc_trim(0);
    if (released) {
        struct mallinfo2 mi = mallinfo2();
        long long largest = (long long)mi.fordblks;
        gen__log_report("NONE", "Compacted heap, size required: %d. max size = %d\n", (int)bsize,
                        (int)(largest > INT_MAX ? INT_MAX : largest));
    } else {
        gen__log_report("INTERNAL", "Compacted heap failed , size required: %d\n", (int)bsize);
    }
    b = resize ? heap.resize(old, bsize) : heap.alloc(bsize);
    if (b)
        gen__log_report("NONE", "Allocation of size %d succeeded\n", (int)bsize);
    else
        gen__log_report("INTERNAL", "Allocation of size %d failed\n", (int)bsize);
    return b;
}

void *take_block(void *old, std::size_t bsize, bool resize, const char *call, long long req, const char *file,
                 int line)
{
    void *b = heap_call(old, bsize, resize);
    if (b)
        return b;
    set_code(1);
    GEN_SYS_ERROR(call);
    gen__log_report("ERROR", "Failed to allocate %d bytes of memory\nat %s:%d", (int)req, file ? file : "", line);
    return nullptr;
}

/* The table's storage resized from table_bytes (used_bytes of them in
 * use) to bytes; null when it cannot be, the storage unchanged. Storage of
 * two megabytes or more is mapped from the system and grows by remapping
 * its pages, so that a large table is never held twice while it is copied
 * into a larger one. */
void *table_resize(std::size_t used_bytes, std::size_t bytes)
{
#if defined(__linux__)
    if (table_mapped) {
        void *q = mremap(malloc_buf, table_bytes, bytes, MREMAP_MAYMOVE);
        if (q == MAP_FAILED)
            return nullptr;
        return q;
    }
    if (bytes >= TABLE_HUGE) {
        void *q = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (q == MAP_FAILED)
            return nullptr;
        if (used_bytes)
            std::memcpy(q, malloc_buf, used_bytes);
        std::free(malloc_buf);
        table_mapped = true;
        return q;
    }
    return std::realloc(malloc_buf, bytes);
#else
    return resize_storage(malloc_buf, used_bytes, bytes, TABLE_HUGE);
#endif
}

/* Grows the table by one step; called with the lock held. The storage
 * grows by half of itself at least, so that a table of many steps is not
 * resized at every step; the entries past the table are not touched. */
bool grow_table(void)
{
    std::size_t n = (std::size_t)malloc_buf_num + TABLE_STEP;
    if (n > table_room) {
        /* from two megabytes on, whole huge pages of entries: the entries are
         * written from the first on, so no page past them is touched */
        auto bytes_for = [](std::size_t entries) {
            std::size_t bytes = entries * sizeof(gen_mem_table_struc);
            return bytes < TABLE_HUGE ? bytes : (bytes + POOL_HUGE_PAGE - 1) & ~(POOL_HUGE_PAGE - 1);
        };
        std::size_t used = (std::size_t)malloc_buf_num * sizeof(gen_mem_table_struc);
        std::size_t bytes = bytes_for(std::max(n, table_room + table_room / 2));
        void *tmb = table_resize(used, bytes);
        if (!tmb) {
            malloc_trim(0);
            bytes = bytes_for(n);
            tmb = table_resize(used, bytes);
        }
        if (!tmb)
            return false;
        malloc_buf = static_cast<gen_mem_table_struc *>(tmb);
        table_bytes = bytes;
        table_room = bytes / sizeof(gen_mem_table_struc);
    }
    for (int i = malloc_buf_num; i < (int)n; i++) {
        malloc_buf[i].p = nullptr;
        malloc_buf[i].site = 0;
        malloc_buf[i].link = i + 1 < (int)n ? i + 1 : -1;
        malloc_buf[i].serial = 0;
    }
    free_head = malloc_buf_num;
    malloc_buf_num = (int)n;
    mem_info.malloc_buf_num = malloc_buf_num;
    return true;
}

/* Enters a framed block of bsize bytes in the table's free entry and counts
 * it; lock held, the free entry checked, site the caller's position. */
void enter_block(char *b, std::uint32_t bsize, std::uint32_t site)
{
    int idx = free_head;
    gen_mem_table_struc *mb = &malloc_buf[idx];
    free_head = mb->link;
    mb->p = b;
    mb->site = site;
    mb->link = 1;
    mb->serial = take_serial();
    word_at(b, bsize - 8) = (std::uint32_t)idx;
    mem_info.alloc_num++;
    mem_info.alloc_size += bsize;
    std::uint64_t end = (std::uint64_t)(std::uintptr_t)(b + bsize);
    if (end > mem_info.highest)
        mem_info.highest = end;
    mem_info.malloc_buf_num = malloc_buf_num;
}

/* Frames a block of bsize bytes and enters it in the table. */
int frame_and_enter(char *b, std::uint32_t bsize, const char *file, int line)
{
    word_at(b, 0) = MALLOC_SENTINEL;
    word_at(b, 4) = bsize;
    word_at(b, bsize - 8) = (std::uint32_t)-1;
    word_at(b, bsize - 4) = MALLOC_SENTINEL;
    int fail = 0;
    {
        std::lock_guard<std::mutex> guard(mem_lock);
        std::uint32_t site = take_site(file, line);
        if (!site || (free_head < 0 && !grow_table()))
            fail = 1;
        else if (malloc_buf[free_head].p != nullptr)
            fail = 2;
        else
            enter_block(b, bsize, site);
    }
    if (fail == 1) {
        MEM_REPORT("L_PTR(tmb)");
        return GEN_MEM_STATUS_ARG;
    }
    if (fail == 2) {
        MEM_REPORT("mb->p == NULL");
        return GEN_MEM_STATUS_ARG;
    }
    return E_OK;
}

enum check_fail { CHECK_OK, CHECK_START, CHECK_END, CHECK_INDEX, CHECK_ENTRY };

/* Checks a block against its guards and its table entry; lock held. */
check_fail check_block(char *p, int *idx_p)
{
    std::uint32_t *sentinel_p = reinterpret_cast<std::uint32_t *>(p);
    if (!((*sentinel_p) == MALLOC_SENTINEL))
        return CHECK_START;
    std::uint32_t bsize = word_at(p, 4);
    if (bsize < 16)
        return CHECK_END;
    std::uint32_t *esentinel_p = reinterpret_cast<std::uint32_t *>(p + bsize - 4);
    if (!((*esentinel_p) == MALLOC_SENTINEL))
        return CHECK_END;
    int mtable_n = (int)word_at(p, bsize - 8);
    if (!(mtable_n >= 0 && mtable_n < malloc_buf_num))
        return CHECK_INDEX;
    gen_mem_table_struc *cur_malloc_buf = &malloc_buf[mtable_n];
    if (!(cur_malloc_buf->p == p))
        return CHECK_ENTRY;
    *idx_p = mtable_n;
    return CHECK_OK;
}

int report_check(check_fail f, bool quiet_table)
{
    switch (f) {
    case CHECK_OK:
        return E_OK;
    case CHECK_START:
        MEM_REPORT("(*sentinel_p) == MALLOC_SENTINEL");
        set_code(2);
        return GEN_MEM_STATUS_BLOCK;
    case CHECK_END:
        MEM_REPORT("(*esentinel_p) == MALLOC_SENTINEL");
        set_code(2);
        return GEN_MEM_STATUS_BLOCK;
    case CHECK_INDEX:
        if (quiet_table) {
            gen__log_echo_off();
            gen__log_report("INTERNAL", "(IS_BOUNDED(mtable_n, malloc_buf_num)) at %s %d\n", __FILE__, __LINE__);
            gen__log_echo_on();
        } else
            MEM_REPORT("IS_BOUNDED(mtable_n, malloc_buf_num)");
        return GEN_MEM_STATUS_TABLE;
    case CHECK_ENTRY:
        if (quiet_table) {
            gen__log_echo_off();
            gen__log_report("INTERNAL", "(cur_malloc_buf->p == p) at %s %d\n", __FILE__, __LINE__);
            gen__log_echo_on();
        } else
            MEM_REPORT("cur_malloc_buf->p == p");
        return GEN_MEM_STATUS_TABLE;
    }
    return E_OK;
}

/* A block of a chunk is gone; the storage to give back to the heap when
 * that empties a chunk its pool no longer carves from, else null. Lock held. */
char *chunk_empty(pool_chunk_struc &c)
{
    if (c.live > 0 || c.current)
        return nullptr;
    char *base = c.base;
    if (chunk_by_base)
        chunk_by_base->erase(base);
    /* a chunk whose unused end went back to the system holds small pages
     * there now, which a pool would fault in one by one: it goes */
    if (c.size == POOL_LAST_CHUNK + POOL_HUGE_PAGE && c.room == POOL_LAST_CHUNK &&
        spare_chunks.size() < POOL_SPARE_MAX) {
#if defined(__linux__) && defined(MADV_FREE)
        (void)madvise(huge_start(base), POOL_LAST_CHUNK, MADV_FREE);
#endif
        spare_chunks.push_back(base);
        base = nullptr;
    }
    c = pool_chunk_struc{nullptr, 0, nullptr, nullptr, 0, 0, 0, false};
    return base;
}

char *chunk_drop(int chunk, std::uint32_t bsize)
{
    pool_chunk_struc &c = pool_chunks[(std::size_t)chunk];
    c.live--;
    c.used -= bsize;
    return chunk_empty(c);
}

/* The pool carves no more from its chunk; as chunk_drop. */
char *chunk_retire(int chunk)
{
    pool_chunk_struc &c = pool_chunks[(std::size_t)chunk];
    c.current = false;
    return chunk_empty(c);
}

/* Gives up one owner of a block; *remaining receives the owners left, and
 * *release_p the storage to give back to the heap (null when none). */
int take_out(char *b, int *remaining, char **release_p)
{
    check_fail f;
    *release_p = nullptr;
    {
        std::lock_guard<std::mutex> guard(mem_lock);
        int idx = -1;
        f = check_block(b, &idx);
        if (f == CHECK_OK) {
            gen_mem_table_struc *mb = &malloc_buf[idx];
            *remaining = --mb->link;
            if (mb->link <= 0) {
                *remaining = 0;
                int chunk = chunk_of(b);
                *release_p = chunk < 0 ? b : chunk_drop(chunk, word_at(b, 4));
                mb->p = nullptr;
                mb->site = 0;
                mb->link = free_head;
                free_head = idx;
                mem_info.alloc_num--;
                mem_info.alloc_size -= word_at(b, 4);
            }
        }
    }
    return report_check(f, false);
}

/* Asks the system to back the huge pages inside [p, p + bytes) with huge
 * pages; nothing changes where it has none. */
void advise_huge(char *p, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= POOL_HUGE_PAGE)
        (void)madvise(p, bytes, MADV_HUGEPAGE);
#else
    (void)p, (void)bytes;
#endif
}

/* The whole pages of a chunk past what it carved go back to the system
 * (they read as zeros if touched again); lock held. */
void give_back_room(pool_chunk_struc &c)
{
#if defined(__linux__) && defined(MADV_DONTNEED)
    const std::uintptr_t page = 4096;
    char *p = reinterpret_cast<char *>(((std::uintptr_t)c.next + page - 1) & ~(page - 1));
    char *e = reinterpret_cast<char *>((std::uintptr_t)c.end & ~(page - 1));
    if (p < e && madvise(p, (std::size_t)(e - p), MADV_DONTNEED) == 0) {
        c.room -= (std::size_t)(e - p);
        c.end = c.next;
    }
#else
    (void)c;
#endif
}

/* Carves bsize bytes from the pool's chunk, starting a new chunk when it
 * has no room; null when the pool is not open or the heap has no chunk
 * (the block then comes from the heap). *chunk_p the chunk. */
char *pool_take(int pool, std::uint32_t bsize, int *chunk_p)
{
    std::size_t need = ((std::size_t)bsize + 7) & ~(std::size_t)7;
    for (;;) {
        std::size_t size = 0;
        {
            std::lock_guard<std::mutex> guard(mem_lock);
            if (pool < 0 || (std::size_t)pool >= pools.size() || !pools[(std::size_t)pool].open)
                return nullptr;
            pool_struc &ps = pools[(std::size_t)pool];
            if (ps.chunk >= 0) {
                pool_chunk_struc &c = pool_chunks[(std::size_t)ps.chunk];
                if ((std::size_t)(c.end - c.next) >= need) {
                    char *b = c.next;
                    c.next += need;
                    c.live++;
                    c.used += bsize;
                    *chunk_p = ps.chunk;
                    return b;
                }
            }
            size = ps.next_size;
        }
        /* a huge chunk gets one huge page more, to start on a boundary */
        bool huge = size >= POOL_HUGE_PAGE;
        std::size_t bytes = huge ? size + POOL_HUGE_PAGE : size;
        char *base = nullptr;
        if (size == POOL_LAST_CHUNK) {
            std::lock_guard<std::mutex> guard(mem_lock);
            if (!spare_chunks.empty()) {
                base = spare_chunks.back();
                spare_chunks.pop_back();
            }
        }
        bool spare = base != nullptr;
        if (!base)
            base = static_cast<char *>(heap_call(nullptr, bytes, false));
        if (!base)
            return nullptr;
        char *from = base, *to = base + bytes;
        if (huge) {
            from = huge_start(base);
            to = from + size;
            if (!spare)
                advise_huge(from, size);
        }
        char *retired = nullptr;
        bool kept = false;
        {
            std::lock_guard<std::mutex> guard(mem_lock);
            pool_struc &ps = pools[(std::size_t)pool];
            if (ps.chunk >= 0)
                retired = chunk_retire(ps.chunk);
            std::size_t slot = 0;
            while (slot < pool_chunks.size() && pool_chunks[slot].base)
                slot++;
            ps.chunk = -1;
            try {
                if (slot == pool_chunks.size())
                    pool_chunks.push_back(pool_chunk_struc{});
                if (!chunk_by_base)
                    chunk_by_base = new std::map<const char *, int>();
                chunk_by_base->emplace(base, (int)slot);
                kept = true;
            } catch (...) {
            }
            if (kept) {
                pool_chunks[slot] = pool_chunk_struc{base, bytes, from, to, (std::size_t)(to - from), 0, 0, true};
                ps.chunk = (int)slot;
                ps.next_size = size < POOL_LAST_CHUNK ? size * 2 : POOL_LAST_CHUNK;
            }
        }
        if (retired)
            heap.release(retired);
        if (!kept) {
            /* no room to keep the chunk: the block comes from the heap */
            heap.release(base);
            return nullptr;
        }
    }
}

/* A block of bsize bytes carved from the room left in the pool's current
 * chunk, framed and entered in the table under one hold of the lock; null
 * when the pool is not open, its chunk has no room or the table has no free
 * entry at hand (the block then takes the way of pool_take and
 * frame_and_enter, which start a chunk, grow the table and report). */
char *pool_take_entered(int pool, std::uint32_t bsize, const char *file, int line)
{
    std::size_t need = ((std::size_t)bsize + 7) & ~(std::size_t)7;
    std::lock_guard<std::mutex> guard(mem_lock);
    if (pool < 0 || (std::size_t)pool >= pools.size() || !pools[(std::size_t)pool].open)
        return nullptr;
    int chunk = pools[(std::size_t)pool].chunk;
    if (chunk < 0 || free_head < 0 || malloc_buf[free_head].p != nullptr)
        return nullptr;
    pool_chunk_struc &c = pool_chunks[(std::size_t)chunk];
    if ((std::size_t)(c.end - c.next) < need)
        return nullptr;
    std::uint32_t site = take_site(file, line);
    if (!site)
        return nullptr;
    char *b = c.next;
    c.next += need;
    c.live++;
    c.used += bsize;
    word_at(b, 0) = MALLOC_SENTINEL;
    word_at(b, 4) = bsize;
    word_at(b, bsize - 4) = MALLOC_SENTINEL;
    enter_block(b, bsize, site);
    return b;
}

std::uint32_t block_size_for(long long size)
{
    return (std::uint32_t)(((size + 3) / 4) * 4 + 16);
}

void *alloc_framed(long long req, bool zero, const char *call, const char *file, int line)
{
    if (req > INT_MAX - 32) {
        set_code(1);
        gen__log_report("ERROR", "Failed to allocate %d bytes of memory\nat %s:%d", (int)(req > INT_MAX ? INT_MAX : req),
                        file ? file : "", line);
        return nullptr;
    }
    std::uint32_t bsize = block_size_for(req);
    if (pool_in_use >= 0 && bsize <= POOL_MAX_BLOCK) {
        char *b = pool_take_entered(pool_in_use, bsize, file, line);
        if (b) {
            if (zero)
                std::memset(b + 8, 0, bsize - 16);
            return b + 8;
        }
    }
    int chunk = -1;
    char *b = pool_in_use >= 0 && bsize <= POOL_MAX_BLOCK ? pool_take(pool_in_use, bsize, &chunk) : nullptr;
    if (!b)
        b = static_cast<char *>(take_block(nullptr, bsize, false, call, req, file, line));
    if (!b)
        return nullptr;
    if (zero)
        std::memset(b, 0, bsize);
    if (frame_and_enter(b, bsize, file, line) != E_OK) {
        gen__log_report("ERROR", "Failed to allocate %d (%d) bytes of memory\nat %s:%d", (int)bsize, (int)req,
                        file ? file : "", line);
        char *release = b;
        if (chunk >= 0) {
            std::lock_guard<std::mutex> guard(mem_lock);
            release = chunk_drop(chunk, bsize);
        }
        if (release)
            heap.release(release);
        return nullptr;
    }
    return b + 8;
}

void *default_malloc(int size, int track, const char *file, int line)
{
    (void)track;
    GEN_ASSERT(size >= 0, nullptr);
    if (size == 0) {
        gen__log_report("INTERNAL", "malloc(0) at %s %d\n", file ? file : "", line);
        gen__log_status_break();
    }
    return alloc_framed(size, false, "malloc", file, line);
}

void *default_calloc(int count, int element_size, int track, const char *file, int line)
{
    (void)track;
    long long csize = (long long)count * (long long)element_size;
    GEN_ASSERT(csize >= 0, nullptr);
    return alloc_framed(csize, true, "calloc", file, line);
}

/* Resizes a block. Unlike a plain take-out-first scheme, a failure leaves the
 * caller's block valid, in the table, with its owners unchanged. */
void *default_realloc(void *p, int size, int track, const char *file, int line)
{
    (void)track;
    GEN_ASSERT(size >= 0, nullptr);
    if (size == 0) {
        gen__log_report("INTERNAL", "realloc(0) at %s %d\n", file ? file : "", line);
        gen__log_status_break();
    }
    if (p == nullptr)
        return alloc_framed(size, false, "realloc", file, line);
    char *old = static_cast<char *>(p) - 8;
    check_fail f = CHECK_START;
    int links = 0;
    int idx = -1;
    bool pooled = false;
    std::uint32_t site = 0;
    if (L_PTR(p)) {
        std::lock_guard<std::mutex> guard(mem_lock);
        f = check_block(old, &idx);
        if (f == CHECK_OK) {
            links = malloc_buf[idx].link;
            pooled = chunk_of(old) >= 0;
            site = take_site(file, line);
        }
    }
    if (f != CHECK_OK) {
        if (L_PTR(p))
            report_check(f, false);
        gen__log_report("MEMORY", "gen__mem_realloc/ error at file %s - line %d\n", file ? file : "", line);
        return nullptr;
    }
    if (!site) {
        set_code(1);
        gen__log_report("ERROR", "Failed to allocate %d bytes of memory\nat %s:%d", size, file ? file : "", line);
        return nullptr;
    }
    std::uint32_t old_bsize = word_at(old, 4);
    std::uint32_t bsize = block_size_for(size);
    /* a shared block, or one of a pool, is copied into a new heap block */
    if (links > 1 || pooled) {
        char *b = static_cast<char *>(take_block(nullptr, bsize, false, "malloc", size, file, line));
        if (!b)
            return nullptr;
        std::uint32_t *sentinel_p = reinterpret_cast<std::uint32_t *>(old);
        std::uint32_t *esentinel_p = reinterpret_cast<std::uint32_t *>(old + old_bsize - 4);
        if (!GEN_CHECK((*sentinel_p) == MALLOC_SENTINEL && (*esentinel_p) == MALLOC_SENTINEL)) {
            heap.release(b);
            return nullptr;
        }
        std::size_t keep = old_bsize - 16 < (std::uint32_t)size ? old_bsize - 16 : (std::size_t)size;
        std::memcpy(b + 8, old + 8, keep);
        if (frame_and_enter(b, bsize, file, line) != E_OK) {
            heap.release(b);
            set_code(1);
            return nullptr;
        }
        int remaining = 0;
        char *release = nullptr;
        take_out(old, &remaining, &release);
        if (release)
            heap.release(release);
        return b + 8;
    }
    char *b = static_cast<char *>(take_block(old, bsize, true, "realloc", size, file, line));
    if (!b)
        return nullptr;
    {
        std::lock_guard<std::mutex> guard(mem_lock);
        gen_mem_table_struc *mb = &malloc_buf[idx];
        word_at(b, 4) = bsize;
        word_at(b, bsize - 8) = (std::uint32_t)idx;
        word_at(b, bsize - 4) = MALLOC_SENTINEL;
        mb->p = b;
        mb->site = site;
        mb->serial = take_serial();
        mem_info.alloc_size = mem_info.alloc_size - old_bsize + bsize;
        std::uint64_t end = (std::uint64_t)(std::uintptr_t)(b + bsize);
        if (end > mem_info.highest)
            mem_info.highest = end;
    }
    return b + 8;
}

void default_free(void *p, int track, const char *file, int line)
{
    (void)track;
    if (!GEN_CHECK(L_PTR(p))) {
        gen__log_report("MEMORY", "gen__mem_free/ error at file %s - line %d\n", file ? file : "", line);
        return;
    }
    char *b = static_cast<char *>(p) - 8;
    int remaining = 1;
    char *release = nullptr;
    int status = take_out(b, &remaining, &release);
    if (status != E_OK) {
        if (status != GEN_MEM_STATUS_BLOCK)
            set_code(1);
        gen__log_report("MEMORY", "gen__mem_free/ error at file %s - line %d\n", file ? file : "", line);
        return;
    }
    if (release)
        heap.release(release);
}

int default_link(void *p)
{
    GEN_ASSERT(L_PTR(p), GEN_MEM_STATUS_ARG);
    check_fail f;
    {
        std::lock_guard<std::mutex> guard(mem_lock);
        int idx = -1;
        f = check_block(static_cast<char *>(p) - 8, &idx);
        if (f == CHECK_OK)
            malloc_buf[idx].link++;
    }
    return report_check(f, false);
}

int default_link_count(void *user_p, int *link_count_p)
{
    GEN_ASSERT(L_PTR(link_count_p), GEN_MEM_STATUS_ARG);
    if (user_p == nullptr) {
        *link_count_p = 0;
        return E_OK;
    }
    GEN_ASSERT(L_PTR(user_p), GEN_MEM_STATUS_ARG);
    check_fail f;
    {
        std::lock_guard<std::mutex> guard(mem_lock);
        int idx = -1;
        f = check_block(static_cast<char *>(user_p) - 8, &idx);
        if (f == CHECK_OK)
            *link_count_p = malloc_buf[idx].link;
    }
    return report_check(f, true);
}

int dump_range_to(const char *path, int first, int last)
{
    char temp[LEN_PATH + 1];
    if (!path) {
        GEN_RAISE(gen__fs_temp_name(gen__kavro_get_tmp(), "mem", temp));
        path = temp;
    }
    FILE *fp = std::fopen(path, "wb");
    GEN_ASSERT(fp != NULL, GEN_MEM_STATUS_ARG);
    gen__log_report("MEMORY", "Memory file written to: %s", path);
    for (int i = 0; i < malloc_buf_num; i++) {
        const gen_mem_table_struc &e = malloc_buf[i];
        if (!e.p || e.serial < first || e.serial > last)
            continue;
        const gen_mem_site_struc &at = site_of(e);
        std::fprintf(fp, "(%d) Mem %d: s=%5d %s - %d\n", i, e.serial, (int)word_at(e.p, 4), at.file ? at.file : "",
                     at.line);
    }
    std::fprintf(fp, "Number of slots in buffer : %d\n", malloc_buf_num);
    std::fprintf(fp, "%6d Segs - %10u bytes - %10llu highest\n", mem_info.alloc_num, mem_info.alloc_size,
                 (unsigned long long)mem_info.highest);
    std::fclose(fp);
    return E_OK;
}

} // namespace

/* gen__mem_malloc
 *     Takes a tracked block of size bytes for the caller at file, line.
 * Returns the user pointer, or null after the failure reports. */
void *gen__mem_malloc(int size, int track, const char *file, int line)
{
    return ops_in_use->malloc_rtn(size, track, file, line);
}

/* gen__mem_calloc
 *     As gen__mem_malloc for count * element_size bytes, zeroed. */
void *gen__mem_calloc(int count, int element_size, int track, const char *file, int line)
{
    return ops_in_use->calloc_rtn(count, element_size, track, file, line);
}

/* gen__mem_realloc
 *     Resizes a block (null: a new one). A shared block is copied and the old
 *     one stays with its other owners. Returns the new pointer, or null with
 *     the caller's block untouched. */
void *gen__mem_realloc(void *p, int size, int track, const char *file, int line)
{
    return ops_in_use->realloc_rtn(p, size, track, file, line);
}

/* gen__mem_free
 *     Gives up one owner of a block; the last owner returns it to the heap.
 *     A bad pointer or a broken guard is reported and the block kept. */
void gen__mem_free(void *p, int track, const char *file, int line)
{
    ops_in_use->free_rtn(p, track, file, line);
}

/* gen__mem_link
 *     Adds an owner to a block. Returns 0, 1002 (bad block) or 1003. */
int gen__mem_link(void *p)
{
    return ops_in_use->link_rtn(p);
}

/* gen__mem_link_count
 *     The owner count of a block (0 for null) into *count_p.
 * Returns 0, 1001, 1002 or 1003. */
int gen__mem_link_count(void *p, int *count_p)
{
    return ops_in_use->link_count_rtn(p, count_p);
}

int gen__mem_set_ops(const gen_mem_ops_struc *ops)
{
    GEN_ASSERT(L_PTR(ops), GEN_MEM_STATUS_ARG);
    ops_copy = *ops;
    ops_in_use = &ops_copy;
    return E_OK;
}

/* Opens a pool whose first chunk is of first_size bytes; its number. */
static int open_pool(std::size_t first_size)
{
    std::lock_guard<std::mutex> guard(mem_lock);
    std::size_t slot = 0;
    while (slot < pools.size() && pools[slot].open)
        slot++;
    if (slot == pools.size())
        pools.push_back(pool_struc{});
    pools[slot] = pool_struc{true, -1, first_size};
    return (int)slot;
}

/* gen__mem_pool_open
 *     Opens a new pool into *pool_p; it takes the small blocks of the
 *     default operations made while it is in use (gen__mem_pool_use).
 * Returns 0, or 1001 for a null pointer. */
int gen__mem_pool_open(int *pool_p)
{
    GEN_ASSERT(L_PTR(pool_p), GEN_MEM_STATUS_ARG);
    *pool_p = open_pool(POOL_FIRST_CHUNK);
    return E_OK;
}

/* gen__mem_pool_open_large
 *     gen__mem_pool_open for a pool that will hold megabytes: its chunks
 *     are of the largest size from the first, all of them in huge pages
 *     where the system has them, instead of growing from small ones. */
int gen__mem_pool_open_large(int *pool_p)
{
    GEN_ASSERT(L_PTR(pool_p), GEN_MEM_STATUS_ARG);
    *pool_p = open_pool(POOL_LAST_CHUNK);
    return E_OK;
}

/* gen__mem_pool_use
 *     Makes the small blocks this thread takes come from pool (-1: from the
 *     heap again) and gives the pool in use before. */
int gen__mem_pool_use(int pool)
{
    int before = pool_in_use;
    pool_in_use = pool;
    return before;
}

/* gen__mem_pool_close
 *     Ends a pool: it carves no more, the pages of its last chunk it never
 *     carved go back to the system, and each of its chunks goes back to the
 *     heap when its last block is freed. A thread using it goes back to the
 *     heap. Returns 0, or 1001 for a pool that is not open. */
int gen__mem_pool_close(int pool)
{
    if (pool_in_use == pool)
        pool_in_use = -1;
    char *retired = nullptr;
    bool open = false;
    {
        std::lock_guard<std::mutex> guard(mem_lock);
        open = pool >= 0 && (std::size_t)pool < pools.size() && pools[(std::size_t)pool].open;
        if (open) {
            pool_struc &ps = pools[(std::size_t)pool];
            if (ps.chunk >= 0) {
                give_back_room(pool_chunks[(std::size_t)ps.chunk]);
                retired = chunk_retire(ps.chunk);
            }
            ps = pool_struc{false, -1, POOL_FIRST_CHUNK};
        }
    }
    if (retired)
        heap.release(retired);
    GEN_ASSERT(open, GEN_MEM_STATUS_ARG);
    return E_OK;
}

/* gen__mem_pool_held
 *     The bytes the chunks of all pools hold beyond their blocks in the
 *     table (room not carved yet, the ends of blocks rounded up, freed
 *     blocks) into *bytes_p: with the table's statistics, all that pools
 *     hold. Returns 0 or 1001. */
int gen__mem_pool_held(long long *bytes_p)
{
    GEN_ASSERT(L_PTR(bytes_p), GEN_MEM_STATUS_ARG);
    std::lock_guard<std::mutex> guard(mem_lock);
    long long n = 0;
    for (const pool_chunk_struc &c : pool_chunks)
        if (c.base)
            n += (long long)(c.room - c.used);
    n += (long long)(spare_chunks.size() * POOL_LAST_CHUNK);
    *bytes_p = n;
    return E_OK;
}

/* gen__mem_pool_spare_free
 *     Gives the emptied chunks kept for later pools back to the heap. */
void gen__mem_pool_spare_free(void)
{
    std::vector<char *> release;
    {
        std::lock_guard<std::mutex> guard(mem_lock);
        release.swap(spare_chunks);
    }
    for (char *base : release)
        heap.release(base);
}

/* gen__mem_set_heap
 *     Replaces the heap under the default operations (null: the process heap). */
int gen__mem_set_heap(const gen_mem_heap_struc *h)
{
    gen__mem_pool_spare_free();
    heap = h ? *h : default_heap;
    return E_OK;
}

int gen__mem_copy(void *s1, const void *s2, int n)
{
    if (n == 0)
        return E_OK;
    GEN_ASSERT(L_PTR(s1) && L_PTR(s2) && n > 0, GEN_MEM_STATUS_ARG);
    std::memmove(s1, s2, (std::size_t)n);
    return E_OK;
}

void *gen__mem_cpy(void *dest, const void *src, int size)
{
    if (size == 0)
        return nullptr;
    GEN_ASSERT(L_PTR (dest) && L_PTR (src) && (size > 0), nullptr);
    return std::memcpy(dest, src, (std::size_t)size);
}

void *gen__mem_move(void *dest, const void *src, int size)
{
    if (size == 0)
        return nullptr;
    GEN_ASSERT(L_PTR (dest) && L_PTR (src) && (size > 0), nullptr);
    return std::memmove(dest, src, (std::size_t)size);
}

/* gen__mem_serial_set
 *     For tests: the next allocation takes serial; gives the serial it would
 *     have taken. */
int gen__mem_serial_set(int serial)
{
    std::lock_guard<std::mutex> guard(mem_lock);
    const int old = mem_info.serial;
    mem_info.serial = serial;
    return old;
}

/* gen__mem_print_info
 *     Prints the one-line statistics on standard output. */
void gen__mem_print_info(void)
{
    std::printf("%6d Segs - %10u bytes - %10llu highest\n", mem_info.alloc_num, mem_info.alloc_size,
                (unsigned long long)mem_info.highest);
    std::fflush(stdout);
}

int gen__mem_get_info(gen_mem_info_struc *mem_info_p)
{
    GEN_ASSERT(L_PTR(mem_info_p), GEN_MEM_STATUS_ARG);
    std::lock_guard<std::mutex> guard(mem_lock);
    *mem_info_p = mem_info;
    return E_OK;
}

/* gen__mem_dump, gen__mem_dump_range, gen__mem_dump_to
 *     List the live blocks (all, or serials first..last) into a new
 *     temporary file, or into path. Return 0 or 1001. */
int gen__mem_dump(void)
{
    return dump_range_to(nullptr, 0, INT_MAX);
}

int gen__mem_dump_range(int first, int last)
{
    return dump_range_to(nullptr, first, last);
}

int gen__mem_dump_to(const char *path)
{
    return dump_range_to(path, 0, INT_MAX);
}

/* gen__mem_validate
 *     Checks every block in the table and prints the findings as console text.
 * Returns the number of bad blocks. */
int gen__mem_validate(void)
{
    gen__log_print(GEN_LOG_TYPE_PRINTF, "\n-------------------------------------\n");
    int errors = 0;
    int free_num = 0;
    int used = 0;
    unsigned int used_size = 0;
    for (int i = 0; i < malloc_buf_num; i++) {
        const gen_mem_table_struc &e = malloc_buf[i];
        if (!e.p) {
            free_num++;
            continue;
        }
        used++;
        char *b = e.p;
        std::uint32_t start = word_at(b, 0);
        int size = (int)word_at(b, 4);
        bool bad = false;
        std::uint32_t end = 0;
        int index = -1;
        if (start != MALLOC_SENTINEL) {
            gen__log_print(GEN_LOG_TYPE_PRINTF, "*VALIDATE-ERR* Start sentinel corrupted\n");
            bad = true;
        }
        if (size == 0)
            gen__log_print(GEN_LOG_TYPE_PRINTF, "*VALIDATE-WARNING* Size zero buffer found\n");
        else if (size < 0) {
            gen__log_print(GEN_LOG_TYPE_PRINTF, "*VALIDATE-ERR* Negative buffer size\n");
            bad = true;
        } else if (size > 10000000) {
            gen__log_print(GEN_LOG_TYPE_PRINTF, "*VALIDATE-ERR* Ridiculously large buffer size\n");
            bad = true;
        } else if (size >= 16) {
            end = word_at(b, (std::size_t)size - 4);
            index = (int)word_at(b, (std::size_t)size - 8);
            if (end != MALLOC_SENTINEL) {
                gen__log_print(GEN_LOG_TYPE_PRINTF, "*VALIDATE-ERR* End sentinel corrupted\n");
                bad = true;
            }
            if (index != i) {
                gen__log_print(GEN_LOG_TYPE_PRINTF, "*VALIDATE-ERR* Index of table in buffer corrupted\n");
                bad = true;
            }
        }
        if (size > 0)
            used_size += (unsigned int)size;
        if (bad) {
            errors++;
            gen__log_print(GEN_LOG_TYPE_PRINTF, "\n");
            const gen_mem_site_struc &at = site_of(e);
            gen__log_print(GEN_LOG_TYPE_PRINTF, "*VALIDATE* %s - %d\n", at.file ? at.file : "", at.line);
            gen__log_print(GEN_LOG_TYPE_PRINTF, "*VALIDATE* Start sentinel = %d\n", (int)start);
            gen__log_print(GEN_LOG_TYPE_PRINTF, "*VALIDATE* End sentinel   = %d\n", (int)end);
            gen__log_print(GEN_LOG_TYPE_PRINTF, "*VALIDATE* Table index    = %d, (%d in buffer)\n", i, index);
            gen__log_print(GEN_LOG_TYPE_PRINTF, "*VALIDATE* Buffer size    = %d\n", size);
            gen__log_print(GEN_LOG_TYPE_PRINTF, "-------------------------------------\n");
        }
    }
    if (errors)
        gen__log_print(GEN_LOG_TYPE_PRINTF, "*VALIDATE* %d errors found\n", errors);
    else
        gen__log_print(GEN_LOG_TYPE_PRINTF, "*VALIDATE* No errors found\n");
    gen__log_print(GEN_LOG_TYPE_PRINTF, "*VALIDATE*              free_num   = %d\n", free_num);
    gen__log_print(GEN_LOG_TYPE_PRINTF, "*VALIDATE*              alloc_num  = %d\n", used);
    if (!errors && used != mem_info.alloc_num)
        gen__log_print(GEN_LOG_TYPE_PRINTF, "*VALIDATE* gen_mem_info.alloc_num  = %d\n", mem_info.alloc_num);
    gen__log_print(GEN_LOG_TYPE_PRINTF, "*VALIDATE*              alloc_size = %d\n", (int)used_size);
    if (!errors && used_size != mem_info.alloc_size)
        gen__log_print(GEN_LOG_TYPE_PRINTF, "*VALIDATE* gen_mem_info.alloc_size = %d\n", (int)mem_info.alloc_size);
    gen__log_print(GEN_LOG_TYPE_PRINTF, "-------------------------------------\n");
    return errors;
}

/* gen__mem_table_release
 *     Frees the allocation table's storage (at exit, for leak checkers). */
int gen__mem_table_release(void)
{
    std::lock_guard<std::mutex> guard(mem_lock);
#if defined(__linux__)
    if (table_mapped)
        munmap(malloc_buf, table_bytes);
    else
#endif
        std::free(malloc_buf);
    malloc_buf = nullptr;
    malloc_buf_num = 0;
    table_room = 0;
    table_bytes = 0;
    table_mapped = false;
    free_head = -1;
    mem_info.malloc_buf_num = 0;
    return E_OK;
}

int gen__mem_set_gmf_code(int armed)
{
    set_gmf_code = armed != 0;
    gmf_code = 0;
    return E_OK;
}

int gen__mem_get_gmf_code(int *code_p)
{
    GEN_ASSERT(L_PTR(code_p), GEN_MEM_STATUS_ARG);
    GEN_ASSERT_QUIET(set_gmf_code, GEN_MEM_STATUS_ARG);
    *code_p = gmf_code;
    return E_OK;
}

int gen__mem_set_heap_size(const char *text)
{
    GEN_ASSERT(L_PTR(text), GEN_MEM_STATUS_ARG);
    long v = std::strtol(text, nullptr, 10);
    heap_size_mib = v < 1 ? 1 : v > 1000 ? 1000 : (int)v;
    return E_OK;
}

bool gen__mem_heap_corrupt(void)
{
    return false;
}

int gen__mem_map(void)
{
    gen__log_print(GEN_LOG_TYPE_ERROR, "memorymap unsupported on SUN/AIX !!\n");
    return E_OK;
}
