message(STATUS "windows builds: todo")
