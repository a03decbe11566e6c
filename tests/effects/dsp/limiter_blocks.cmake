# The limiter building blocks: ring, sliding extreme, soft knee, designs, gain computer (in
# the win32 build too: the 32-bit limiters are deliverables).
qxm_test(limiter_blocks_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/limiter_blocks_test.cpp
  LIBS effects::dsp tests::support WIN32_RUN)
qxm_narrower_widths(limiter_blocks_test)
