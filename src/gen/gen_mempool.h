/* gen_mempool.h
 *     Pools of the memory layer: small blocks carved from large chunks, for
 *     the many small blocks a reader makes that live as long as what it
 *     reads. A pool's block is freed, resized and linked like any other;
 *     its chunk goes back to the heap when the pool is closed and the
 *     chunk's last block is freed, except a few chunks of the largest size,
 *     kept for the next pool until gen__mem_pool_spare_free. Only the
 *     default operations use pools. */
#ifndef GEN_MEMPOOL_H
#define GEN_MEMPOOL_H

int gen__mem_pool_open(int *pool_p);
int gen__mem_pool_open_large(int *pool_p);
int gen__mem_pool_use(int pool);
int gen__mem_pool_close(int pool);
int gen__mem_pool_held(long long *bytes_p);
void gen__mem_pool_spare_free(void);

#endif
