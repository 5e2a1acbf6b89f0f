# Differential check of the minimum covers of H itself,
# findScenarios(H, method = "exact", project = FALSE) and drawScenarios(),
# against clingo (bench/hitting_sets.lp, every optimal answer), an R
# brute force over the subsets of the used columns (up to 16 of them), and a
# count over line signatures (up to 14 lines). Instances come from whole
# families (random lines of 1 to 5 columns, vertex covers of cubic and sparse
# graphs, ties and twin columns, long thin and short wide matrices, unions of
# blocks with their columns interleaved, forced columns, columns in no line,
# grids and roads, products of many small blocks up to and past 2^53 covers);
# every instance gets its columns relabelled and its lines shuffled.
#
# Per instance: the rank, the count and (when the count is at most --cap)
# the whole listing against the references; each listed cover hits every
# line; the listing is strictly ascending in lexicographic order; the parts
# are the connected parts; a maxScenarios cap keeps the full count and
# lists the first covers of the full listing; the logical, dgCMatrix,
# ngCMatrix, list and readHittingSets() inputs give results identical to
# the dense input; drawScenarios() returns minimum covers, the same draws
# from every input form under one seed, and (few covers) frequencies that a
# chi-squared test accepts, uniform and weighted.
#
#   R_LIBS=build/rlib Rscript bench/covers_differential.R [--budget=SECONDS]
#     [--seed=N] [--jobs=J] [--cap=5000] [--clingo-timeout=SECONDS]
#     [--out=DIR] [--families=a,b,...]
#   R_LIBS=build/rlib Rscript bench/covers_differential.R --replay=FAMILY:SEED
#   R_LIBS=build/rlib Rscript bench/covers_differential.R --shrink=FILE.rds
#
# Workers are forked processes (parallel::mcparallel), each walking the
# families in turn with its own seeds until the budget is spent. A failing
# instance is saved to DIR/fail-FAMILY-SEED.rds; --shrink removes lines and
# columns from it while the same check still fails and prints the smallest
# instance found. The summary goes to standard output and DIR/summary.txt.
suppressPackageStartupMessages({
  library(tarvex)
  library(Matrix)
})

argValue <- function(name, default) {
  args <- commandArgs(trailingOnly = TRUE)
  hit <- grep(sprintf("^--%s=", name), args, value = TRUE)
  if (length(hit)) sub(sprintf("^--%s=", name), "", hit[length(hit)]) else default
}

config <- list(
  budget = as.numeric(argValue("budget", "60")),
  seed = as.integer(argValue("seed", "1")),
  jobs = as.integer(argValue("jobs", "1")),
  cap = as.numeric(argValue("cap", "5000")),
  clingoTimeout = as.numeric(argValue("clingo-timeout", "20")),
  engineTimeout = as.numeric(argValue("engine-timeout", "60")),
  out = argValue("out", file.path(tempdir(), "covers-differential")),
  encoding = argValue("encoding", "bench/hitting_sets.lp")
)

# ---------------------------------------------------------------------------
# Instances: list(p, lines), lines 1-based integer vectors, ascending, unique.

normalise <- function(lines, p) {
  lines <- lapply(lines, function(l) sort.int(unique.default(as.integer(l))))
  list(p = as.integer(p), lines = lines)
}

randomLines <- function(m, p, sizes = 1:5, prob = c(0.05, 0.3, 0.25, 0.2, 0.2)) {
  lapply(seq_len(m), function(i) {
    k <- min(p, sizes[sample.int(length(sizes), 1L, prob = prob)])
    sample.int(p, k)
  })
}

randomGraph <- function(v, e) {
  pairs <- utils::combn(v, 2L)
  e <- min(e, ncol(pairs))
  lapply(sample.int(ncol(pairs), e), function(k) pairs[, k])
}

cubicGraph <- function(v) {
  for (attempt in seq_len(2000L)) {
    stubs <- sample(rep(seq_len(v), 3L))
    edges <- matrix(stubs, 2L)
    if (any(edges[1L, ] == edges[2L, ])) next
    keys <- paste(pmin(edges[1L, ], edges[2L, ]), pmax(edges[1L, ], edges[2L, ]))
    if (anyDuplicated(keys)) next
    return(lapply(seq_len(ncol(edges)), function(k) edges[, k]))
  }
  randomGraph(v, 3L * v / 2L)
}

gridEdges <- function(r, c, king = FALSE) {
  id <- function(i, j) (i - 1L) * c + j
  edges <- list()
  for (i in seq_len(r)) for (j in seq_len(c)) {
    if (j < c) edges[[length(edges) + 1L]] <- c(id(i, j), id(i, j + 1L))
    if (i < r) edges[[length(edges) + 1L]] <- c(id(i, j), id(i + 1L, j))
    if (king && i < r && j < c) edges[[length(edges) + 1L]] <- c(id(i, j), id(i + 1L, j + 1L))
    if (king && i < r && j > 1L) edges[[length(edges) + 1L]] <- c(id(i, j), id(i + 1L, j - 1L))
  }
  edges
}

# Roads: segments of 2 to 5 consecutive cells along the rows and columns of
# a grid (or along one long road, closed into a ring or not).
roadLines <- function(r, c, m) {
  id <- function(i, j) (i - 1L) * c + j
  lapply(seq_len(m), function(k) {
    len <- sample(2:5, 1L)
    if (runif(1) < 0.5) {
      i <- sample.int(r, 1L)
      j <- sample.int(max(1L, c - len + 1L), 1L)
      id(i, j:min(c, j + len - 1L))
    } else {
      j <- sample.int(c, 1L)
      i <- sample.int(max(1L, r - len + 1L), 1L)
      id(i:min(r, i + len - 1L), j)
    }
  })
}

ringRoads <- function(p, m, closed) {
  lapply(seq_len(m), function(k) {
    len <- sample(2:5, 1L)
    a <- sample.int(if (closed) p else p - len + 1L, 1L)
    ((a - 1L + seq_len(len) - 1L) %% p) + 1L
  })
}

# A column copied into twins: every line holding it holds the twins too.
addTwins <- function(lines, p, k) {
  for (t in seq_len(k)) {
    used <- unique(unlist(lines))
    src <- used[sample.int(length(used), 1L)]
    p <- p + 1L
    lines <- lapply(lines, function(l) if (src %in% l) c(l, p) else l)
  }
  list(lines = lines, p = p)
}

tieLines <- function() {
  p0 <- sample(10:40, 1L)
  base <- randomLines(sample(8:60, 1L), p0, sizes = 2:4, prob = c(0.4, 0.35, 0.25))
  lines <- list()
  for (l in base) {
    lines <- c(lines, rep(list(l), sample(1:4, 1L)))
    if (runif(1) < 0.4) {
      near <- l
      if (runif(1) < 0.5 || length(near) < 2L) {
        near <- c(near, sample.int(p0, 1L))
      } else {
        near <- near[-sample.int(length(near), 1L)]
      }
      lines[[length(lines) + 1L]] <- near
    }
  }
  twins <- addTwins(lines, p0, sample(0:8, 1L))
  normalise(twins$lines, twins$p)
}

# One small instance to put in a block union, columns 1..p.
smallBlock <- function() {
  kind <- sample(c("random", "cubic", "ties", "grid", "cycle"), 1L)
  switch(kind,
    random = {
      p <- sample(3:12, 1L)
      normalise(randomLines(sample(2:15, 1L), p), p)
    },
    cubic = {
      v <- sample(c(4L, 6L, 8L, 10L), 1L)
      normalise(cubicGraph(v), v)
    },
    ties = {
      p <- sample(3:8, 1L)
      l <- randomLines(sample(2:6, 1L), p, sizes = 2:3, prob = c(0.5, 0.5))
      tw <- addTwins(rep(l, 2L), p, sample(0:3, 1L))
      normalise(tw$lines, tw$p)
    },
    grid = {
      r <- sample(2:3, 1L)
      c <- sample(2:4, 1L)
      normalise(gridEdges(r, c), r * c)
    },
    cycle = {
      p <- sample(3:9, 1L)
      normalise(lapply(seq_len(p), function(i) c(i, i %% p + 1L)), p)
    })
}

# Minimum vertex covers of the forest given by parent (0 for a root; every
# parent numbered below its child): per vertex the smallest cover of its
# subtree and the number of them, with the vertex in the cover and without.
treeCovers <- function(parent) {
  v <- length(parent)
  inSize <- rep(1, v)
  inCount <- rep(1, v)
  outSize <- rep(0, v)
  outCount <- rep(1, v)
  rank <- 0
  count <- 1
  for (i in rev(seq_len(v))) {
    q <- parent[i]
    if (q == 0L) {
      best <- min(inSize[i], outSize[i])
      rank <- rank + best
      count <- count * ((inSize[i] == best) * inCount[i] + (outSize[i] == best) * outCount[i])
      next
    }
    best <- min(inSize[i], outSize[i])
    inSize[q] <- inSize[q] + best
    inCount[q] <- inCount[q] * ((inSize[i] == best) * inCount[i] +
                                  (outSize[i] == best) * outCount[i])
    outSize[q] <- outSize[q] + inSize[i]
    outCount[q] <- outCount[q] * inCount[i]
  }
  edges <- lapply(which(parent > 0L), function(i) c(parent[i], i))
  known(edges, v, rank, count)
}

known <- function(lines, p, rank, count) {
  inst <- normalise(lines, p)
  inst$expected <- list(rank = as.integer(rank), count = as.double(count))
  inst
}

blockUnion <- function(blocks) {
  lines <- list()
  p <- 0L
  for (b in blocks) {
    lines <- c(lines, lapply(b$lines, function(l) l + p))
    p <- p + b$p
  }
  normalise(lines, p)
}

families <- list(
  random = function() {
    large <- runif(1) < 0.3
    p <- sample(if (large) 70:130 else 20:70, 1L)
    normalise(randomLines(sample(if (large) 150:400 else 20:150, 1L), p), p)
  },
  cubic = function() {
    v <- sample(if (runif(1) < 0.25) seq(54L, 110L, by = 2L) else seq(20L, 52L, by = 2L), 1L)
    normalise(cubicGraph(v), v)
  },
  sparse = function() {
    large <- runif(1) < 0.25
    v <- sample(if (large) 50:120 else 15:60, 1L)
    normalise(randomGraph(v, sample(if (large) 80:180 else 30:80, 1L)), v)
  },
  ties = tieLines,
  longthin = function() {
    p <- sample(8:24, 1L)
    normalise(randomLines(sample(100:600, 1L), p, sizes = 1:5,
                          prob = c(0.01, 0.3, 0.3, 0.2, 0.19)), p)
  },
  shortwide = function() {
    p <- sample(100:300, 1L)
    few <- runif(1) < 0.5
    m <- sample(if (few) 3:10 else 8:14, 1L)
    lines <- lapply(seq_len(m), function(i) sample.int(p, sample(if (few) 3:60 else 2:20, 1L)))
    normalise(lines, p)
  },
  blocks = function() blockUnion(lapply(seq_len(sample(2:6, 1L)), function(b) smallBlock())),
  forced = function() {
    p <- sample(15:50, 1L)
    lines <- randomLines(sample(15:80, 1L), p, sizes = 2:5, prob = c(0.3, 0.3, 0.2, 0.2))
    singles <- as.list(sample.int(p, sample(1:8, 1L), replace = TRUE))
    normalise(c(lines, singles), p)
  },
  isolated = function() {
    base <- families[[sample(c("random", "cubic", "ties", "grid"), 1L)]]()
    normalise(base$lines, base$p + sample(5:50, 1L))
  },
  grid = function() {
    kind <- sample(c("grid", "king", "roads", "ring", "path"), 1L)
    r <- sample(3:11, 1L)
    c <- sample(3:12, 1L)
    switch(kind,
      grid = normalise(gridEdges(r, c), r * c),
      king = normalise(gridEdges(sample(3:5, 1L), sample(3:6, 1L), king = TRUE), 30L),
      roads = normalise(roadLines(r, c, sample(20:80, 1L)), r * c),
      ring = {
        p <- sample(20:60, 1L)
        normalise(ringRoads(p, sample(15:70, 1L), TRUE), p)
      },
      path = {
        p <- sample(20:60, 1L)
        normalise(ringRoads(p, sample(15:70, 1L), FALSE), p)
      })
  },
  known = function() {
    # Shapes whose rank and count are known in closed form, some far larger
    # than the other families (paths of thousands of columns nest deep).
    kind <- sample(c("path", "longpath", "cycle", "complete", "bipartite", "disjoint",
                     "sunflower"), 1L)
    switch(kind,
      path = , longpath = {
        v <- sample(if (kind == "path") 2:200 else 1000:4000, 1L)
        known(lapply(seq_len(v - 1L), function(i) c(i, i + 1L)), v, v - ceiling(v / 2),
              if (v %% 2L) 1 else v / 2 + 1)
      },
      cycle = {
        v <- sample(3:300, 1L)
        known(lapply(seq_len(v), function(i) c(i, i %% v + 1L)), v, ceiling(v / 2),
              if (v %% 2L) v else 2)
      },
      complete = {
        v <- sample(2:14, 1L)
        pairs <- utils::combn(v, 2L)
        known(lapply(seq_len(ncol(pairs)), function(k) pairs[, k]), v, v - 1L, v)
      },
      bipartite = {
        a <- sample(1:12, 1L)
        b <- sample(1:12, 1L)
        known(lapply(seq_len(a * b), function(k) c((k - 1L) %/% b + 1L, a + (k - 1L) %% b + 1L)),
              a + b, min(a, b), if (a == b) 2 else 1)
      },
      disjoint = {
        sizes <- sample(1:6, sample(1:60, 1L), replace = TRUE)
        ends <- cumsum(sizes)
        known(lapply(seq_along(sizes), function(i) (ends[i] - sizes[i] + 1L):ends[i]),
              sum(sizes), length(sizes), prod(sizes))
      },
      sunflower = {
        core <- sample(1:5, 1L)
        petals <- sample(1:6, sample(2:30, 1L), replace = TRUE)
        ends <- core + cumsum(petals)
        lines <- lapply(seq_along(petals), function(i) {
          c(seq_len(core), (ends[i] - petals[i] + 1L):ends[i])
        })
        known(lines, core + sum(petals), 1L, core)
      })
  },
  tree = function() {
    # Vertex covers of a random forest, rank and count by the tree recursion.
    v <- sample(if (runif(1) < 0.5) 20:120 else 120:600, 1L)
    reach <- sample(c(1L, 3L, v), 1L)
    parent <- c(0L, vapply(2:v, function(i) {
      if (runif(1) < 0.03) 0L else max(1L, i - sample.int(min(i - 1L, reach), 1L))
    }, integer(1)))
    treeCovers(parent)
  },
  bigcount = function() {
    # Many copies of a few small blocks: counts from millions to past 2^53.
    kinds <- lapply(seq_len(sample(1:3, 1L)), function(k) smallBlock())
    blocks <- kinds[sample.int(length(kinds), sample(8:40, 1L), replace = TRUE)]
    blockUnion(blocks)
  }
)
# "isolated" builds on "grid"; the king grids use all 30 cells or fewer.

# Columns relabelled at random, lines shuffled; sometimes extra columns at
# the end that no line holds.
scramble <- function(inst) {
  p <- inst$p + if (runif(1) < 0.2) sample(1:5, 1L) else 0L
  relabel <- sample.int(p)
  lines <- lapply(inst$lines, function(l) relabel[l])
  out <- normalise(lines[sample.int(length(lines))], p)
  out$expected <- inst$expected
  out
}

makeInstance <- function(family, seed) {
  set.seed(seed)
  inst <- scramble(families[[family]]())
  # A king grid on fewer cells than 30 leaves the rest unused, as intended.
  inst$lines <- Filter(length, inst$lines)
  inst$family <- family
  inst$seed <- seed
  inst
}

# ---------------------------------------------------------------------------
# References.

denseOf <- function(inst) {
  M <- matrix(0, length(inst$lines), inst$p)
  M[cbind(rep.int(seq_along(inst$lines), lengths(inst$lines)), unlist(inst$lines))] <- 1
  M
}

lexSort <- function(covers) {
  if (length(covers) < 2L) return(covers)
  M <- do.call(rbind, covers)
  covers[do.call(order, lapply(seq_len(ncol(M)), function(j) M[, j]))]
}

lexAscending <- function(covers) {
  if (length(covers) < 2L) return(TRUE)
  for (k in seq_len(length(covers) - 1L)) {
    a <- covers[[k]]
    b <- covers[[k + 1L]]
    d <- which(a != b)
    if (length(a) != length(b) || !length(d) || a[d[1L]] > b[d[1L]]) return(FALSE)
  }
  TRUE
}

# Connected parts of the line-column graph: the column sets, ordered by
# their first column.
componentsOf <- function(inst) {
  parent <- seq_len(inst$p)
  find <- function(x) {
    while (parent[x] != x) x <- parent[x]
    x
  }
  for (l in inst$lines) {
    r <- find(l[1L])
    for (c in l[-1L]) {
      s <- find(c)
      if (s != r) parent[s] <- r
    }
  }
  used <- sort(unique(unlist(inst$lines)))
  roots <- vapply(used, find, integer(1))
  parts <- unname(split(used, roots))
  parts[order(vapply(parts, min, integer(1)))]
}

# Every subset of the used columns, as bit masks: the smallest rank and its
# covers. Up to 16 used columns.
bruteForce <- function(inst) {
  used <- sort(unique(unlist(inst$lines)))
  u <- length(used)
  if (u > 16L || length(inst$lines) * 2^u > 4e7) return(NULL)
  masks <- vapply(inst$lines, function(l) sum(2^(match(l, used) - 1L)), numeric(1))
  subsets <- 0:(2^u - 1)
  ok <- rep(TRUE, length(subsets))
  for (m in unique(masks)) ok <- ok & bitwAnd(subsets, as.integer(m)) != 0L
  hits <- subsets[ok]
  if (!length(hits)) return(list(rank = NA_integer_, count = 0, covers = list()))
  bits <- outer(hits, seq_len(u) - 1L, function(s, b) bitwAnd(s, bitwShiftL(1L, b)) != 0L)
  ranks <- rowSums(bits)
  best <- min(ranks)
  covers <- lapply(which(ranks == best), function(k) used[bits[k, ]])
  list(rank = best, count = length(covers), covers = lexSort(covers))
}

# Count over line signatures: the column sets grouped by the set of lines
# they hit; a DP over the columns of the number of ways to choose k columns
# whose signatures join into each set of lines. Exact in doubles while every
# entry stays below 2^53, and exact modulo a prime always. Up to 14 lines.
signatureCount <- function(inst) {
  m <- length(inst$lines)
  if (m > 14L) return(NULL)
  sig <- numeric(inst$p)
  for (i in seq_len(m)) sig[inst$lines[[i]]] <- sig[inst$lines[[i]]] + 2^(i - 1L)
  sig <- sig[sig > 0]
  full <- 2^m - 1
  modulus <- 1000000007
  kMax <- m
  ways <- matrix(0, 2^m, kMax + 1L)
  waysMod <- ways
  ways[1L, 1L] <- 1
  waysMod[1L, 1L] <- 1
  masks <- 0:(2^m - 1)
  for (s in sig) {
    target <- bitwOr(masks, as.integer(s)) + 1L
    for (k in kMax:1) {
      add <- ways[, k]
      addMod <- waysMod[, k]
      nz <- which(add != 0 | addMod != 0)
      if (!length(nz)) next
      # Several masks can map to one target: accumulate with rowsum.
      acc <- rowsum(add[nz], target[nz], reorder = FALSE)
      accMod <- rowsum(addMod[nz], target[nz], reorder = FALSE)
      idx <- as.integer(rownames(acc))
      ways[idx, k + 1L] <- ways[idx, k + 1L] + acc[, 1L]
      waysMod[idx, k + 1L] <- (waysMod[idx, k + 1L] + accMod[, 1L] %% modulus) %% modulus
    }
  }
  row <- ways[full + 1L, ]
  rowMod <- waysMod[full + 1L, ]
  hit <- which(row > 0 | rowMod > 0)
  if (!length(hit)) return(list(rank = NA_integer_, count = 0))
  k <- hit[1L]
  list(rank = k - 1L, count = row[k], countMod = rowMod[k], modulus = modulus,
       exact = max(ways[, seq_len(k)]) < 2^53)
}

# The first k minimum covers in lexicographic order, from every part's whole
# listing by brute force (parts of at most 16 columns and 500 covers): a walk
# over the columns in ascending order that keeps a prefix while every part
# still has a minimum cover agreeing with it on the columns up to the last
# one chosen.
lexFirst <- function(inst, k) {
  comps <- componentsOf(inst)
  if (length(comps) > 80L) return(NULL)
  covers <- list()
  for (cols in comps) {
    sub <- Filter(function(l) l[1L] %in% cols, inst$lines)
    bf <- bruteForce(list(p = inst$p, lines = sub))
    if (is.null(bf) || bf$count > 500) return(NULL)
    covers[[length(covers) + 1L]] <- do.call(rbind, bf$covers)
  }
  owner <- integer(inst$p)
  for (j in seq_along(comps)) owner[comps[[j]]] <- j
  sizes <- vapply(covers, ncol, integer(1))
  found <- list()
  walk <- function(prefix, alive, depth) {
    if (length(found) >= k) return()
    if (all(depth == sizes)) {
      found[[length(found) + 1L]] <<- prefix
      return()
    }
    open <- which(depth < sizes)
    nexts <- lapply(open, function(j) covers[[j]][alive[[j]], depth[j] + 1L])
    # Past the largest next column of an open part, that part has no cover.
    limit <- min(vapply(nexts, max, numeric(1)))
    for (c in sort(unique(unlist(nexts)))) {
      if (c > limit || length(found) >= k) break
      j <- owner[c]
      nextAlive <- alive
      nextAlive[[j]] <- alive[[j]] & covers[[j]][, depth[j] + 1L] == c
      nextDepth <- depth
      nextDepth[j] <- depth[j] + 1L
      # Every other open part must keep a cover whose next column is above c.
      ok <- TRUE
      for (q in setdiff(open, j)) {
        nextAlive[[q]] <- alive[[q]] & covers[[q]][, depth[q] + 1L] > c
        if (!any(nextAlive[[q]])) {
          ok <- FALSE
          break
        }
      }
      if (ok) walk(c(prefix, c), nextAlive, nextDepth)
    }
  }
  walk(integer(), lapply(covers, function(M) rep(TRUE, nrow(M))), integer(length(covers)))
  found
}

writeFacts <- function(lines, file) {
  facts <- unlist(lapply(seq_along(lines), function(i) sprintf("l(%d,%d).", i, lines[[i]])))
  writeLines(facts, file)
}

# clingo on the lines: list(done, rank, count, covers (when listed)).
runClingo <- function(lines, list, timeout) {
  facts <- tempfile(fileext = ".lp")
  on.exit(unlink(facts))
  writeFacts(lines, facts)
  args <- c("--opt-mode=optN", "--opt-strategy=usc", "--models=0",
            if (list) "--quiet=1" else "--quiet=2",
            sprintf("--time-limit=%d", as.integer(ceiling(timeout))), config$encoding, facts)
  text <- suppressWarnings(system2("clingo", args, stdout = TRUE, stderr = FALSE))
  done <- any(grepl("^OPTIMUM FOUND", text)) && !any(grepl("INTERRUPTED|TIME LIMIT", text))
  optimal <- grep("^  Optimal    :", text, value = TRUE)
  cost <- grep("^Optimization :", text, value = TRUE)
  res <- list(done = done,
              rank = if (length(cost)) as.integer(sub(".*: *", "", cost[1L])) else NA_integer_,
              count = if (length(optimal)) as.numeric(sub(".*: *", "", optimal[1L])) else 1)
  if (!done) return(res)
  if (any(grepl("^UNSATISFIABLE", text))) return(list(done = TRUE, rank = NA, count = 0))
  if (list) {
    answers <- text[which(grepl("^Answer:", text)) + 1L]
    covers <- lapply(answers, function(a) {
      sort(as.integer(regmatches(a, gregexpr("[0-9]+", a))[[1L]]))
    })
    covers <- unique(covers)
    res$listedDistinct <- length(covers)
    res$covers <- lexSort(covers)
  }
  res
}

# ---------------------------------------------------------------------------
# The checks of one instance. Returns list(problems, notes, stats).

withLimit <- function(expr, seconds) {
  setTimeLimit(elapsed = seconds, transient = TRUE)
  on.exit(setTimeLimit(elapsed = Inf))
  expr
}

solve <- function(H, maxScenarios) {
  findScenarios(H, method = "exact", project = FALSE, maxScenarios = maxScenarios)
}

resultCore <- function(r) {
  list(scenarios = r$scenarios, rank = r$rank, count = r$count, complete = r$complete,
       parts = r$parts, p = r$p, lines = r$lines)
}

# Whether a set of columns holds a column of every line: cells is
# list(line, column, m), one entry per 1 of H.
cellsOf <- function(inst) {
  list(line = rep.int(seq_along(inst$lines), lengths(inst$lines)), column = unlist(inst$lines),
       m = length(inst$lines), p = inst$p)
}

# Counts agree: exactly up to 2^53, and beyond it (where a product of doubles
# depends on the order of the factors) to a relative 1e-12.
sameCount <- function(reference, count) {
  if (reference <= 2^53) reference == count else abs(count / reference - 1) < 1e-12
}

hitsEvery <- function(cover, cells) {
  inCover <- logical(cells$p)
  inCover[cover] <- TRUE
  all(tabulate(cells$line[inCover[cells$column]], cells$m) > 0L)
}

inputForms <- function(inst, dense) {
  file <- tempfile(fileext = ".hgr")
  sets <- vapply(inst$lines, function(l) {
    l <- l[sample.int(length(l))]
    if (runif(1) < 0.3) l <- c(l, l[1L])
    paste(c(l, if (runif(1) < 0.3) 0L), collapse = " ")
  }, character(1))
  writeLines(c("c differential instance", sprintf("p hs %d %d", inst$p, length(inst$lines)),
               sets), file)
  fromFile <- readHittingSets(file)
  unlink(file)
  shuffled <- lapply(inst$lines, function(l) {
    l <- l[sample.int(length(l))]
    if (runif(1) < 0.3) c(l, l) else l
  })
  list(
    logical = dense == 1,
    integer = matrix(as.integer(dense), nrow(dense)),
    dgCMatrix = methods::as(Matrix(dense, sparse = TRUE), "generalMatrix"),
    ngCMatrix = methods::as(methods::as(Matrix(dense != 0, sparse = TRUE), "generalMatrix"),
                            "nMatrix"),
    list = structure(shuffled, p = inst$p),
    file = fromFile
  )
}

# Cells expected fewer than 5 times are pooled, so that the chi-squared law
# holds.
chiSquaredOk <- function(observed, expected) {
  small <- expected < 5
  if (sum(small) > 0L) {
    observed <- c(observed[!small], sum(observed[small]))
    expected <- c(expected[!small], sum(expected[small]))
  }
  if (length(expected) < 2L) return(TRUE)
  stat <- sum((observed - expected)^2 / expected)
  stats::pchisq(stat, df = length(expected) - 1L, lower.tail = FALSE) > 1e-7
}

# Draws of n covers among the listed ones, with column weights w (NULL for
# uniform), pass the chi-squared test; a failure is drawn again ten times as
# large before it counts.
drawsFit <- function(res, n, w) {
  keys <- vapply(res$scenarios, paste, character(1), collapse = " ")
  prob <- if (is.null(w)) rep(1, length(keys)) else vapply(res$scenarios, function(s) {
    prod(w[s])
  }, numeric(1))
  prob <- prob / sum(prob)
  for (size in c(n, 10 * n)) {
    drawn <- apply(drawScenarios(res, n = size, weights = w), 2L, paste, collapse = " ")
    if (chiSquaredOk(tabulate(match(drawn, keys), length(keys)), size * prob)) return(TRUE)
  }
  FALSE
}

checkInstance <- function(inst, cap = config$cap, thorough = TRUE) {
  problems <- character()
  notes <- character()
  problem <- function(...) problems <<- c(problems, sprintf(...))
  note <- function(...) notes <<- c(notes, sprintf(...))
  dense <- denseOf(inst)
  cells <- cellsOf(inst)
  start <- proc.time()[["elapsed"]]
  full <- tryCatch(withLimit(solve(dense, cap), config$engineTimeout),
                   error = function(e) e)
  engineSeconds <- proc.time()[["elapsed"]] - start
  stats <- list(family = inst$family, seed = inst$seed, lines = length(inst$lines), p = inst$p,
                ones = sum(lengths(inst$lines)), rank = NA, count = NA,
                engineSeconds = engineSeconds, reference = "", listed = FALSE)
  if (inherits(full, "error")) {
    if (grepl("time limit|elapsed", conditionMessage(full))) {
      note("engine timeout after %.0f s", config$engineTimeout)
    } else {
      problem("engine error: %s", conditionMessage(full))
    }
    return(list(problems = problems, notes = notes, stats = stats))
  }
  stats$rank <- full$rank
  stats$count <- full$count
  listed <- full$scenarios
  # Internal consistency.
  if (length(listed) != min(full$count, cap)) {
    problem("listed %d covers, count %.0f, cap %.0f", length(listed), full$count, cap)
  }
  if (!identical(full$complete, length(listed) == full$count)) problem("complete flag wrong")
  bad <- which(!vapply(listed, function(s) {
    length(s) == full$rank && !is.unsorted(s, strictly = TRUE) && all(s >= 1 & s <= inst$p) &&
      hitsEvery(s, cells)
  }, logical(1)))
  if (length(bad)) problem("%d listed covers invalid, first %s", length(bad),
                           paste(listed[[bad[1L]]], collapse = " "))
  if (!lexAscending(listed)) problem("listing not strictly ascending in lexicographic order")
  comps <- componentsOf(inst)
  partColumns <- lapply(full$parts, function(x) x$columns)
  if (!identical(lapply(comps, as.integer), partColumns)) problem("parts differ from components")
  partRanks <- vapply(full$parts, function(x) as.double(x$rank), numeric(1))
  partCounts <- vapply(full$parts, function(x) x$count, numeric(1))
  if (sum(partRanks) != full$rank) problem("rank %d != sum of part ranks", full$rank)
  # A part's count past 2^53 reaches R rounded to a double, while the whole
  # count is the product of the parts' wider counts: the two may then differ
  # in the last bits of the double.
  productSlack <- if (any(partCounts > 2^53)) length(partCounts) * 2^-52 * full$count else 0
  if (abs(prod(partCounts) - full$count) > productSlack) {
    problem("count %.0f != product of part counts", full$count)
  }

  # References.
  ref <- NULL
  refName <- ""
  if (!is.null(inst$expected)) {
    refName <- "closed-form"
    if (!identical(inst$expected$rank, full$rank) || !sameCount(inst$expected$count, full$count)) {
      problem("rank %d count %.0f, closed form %d and %.0f", full$rank, full$count,
              inst$expected$rank, inst$expected$count)
    }
  }
  bf <- bruteForce(inst)
  if (!is.null(bf)) {
    refName <- paste(refName, "brute")
    if (!identical(as.integer(bf$rank), full$rank)) problem("rank %d, brute force %d", full$rank,
                                                            bf$rank)
    if (bf$count != full$count) problem("count %.0f, brute force %.0f", full$count, bf$count)
    if (full$complete && !identical(bf$covers, listed)) problem("listing differs from brute force")
    ref <- bf
  }
  sc <- signatureCount(inst)
  if (!is.null(sc)) {
    refName <- paste(refName, "signature")
    if (!identical(as.integer(sc$rank), full$rank)) problem("rank %d, signature count %d",
                                                            full$rank, sc$rank)
    if (sc$exact && sc$count != full$count) {
      problem("count %.0f, signature count %.0f", full$count, sc$count)
    }
    if (full$count < 2^53 && (full$count %% sc$modulus) != sc$countMod) {
      problem("count %.0f, signature count mod %.0f is %.0f", full$count, sc$modulus, sc$countMod)
    }
  }
  # clingo enumerates some 1e5 to 1e6 answers a second: beyond a few
  # million covers it is asked part by part, and only for parts of fewer.
  wantList <- full$count <= cap
  countable <- 5e6
  cl <- if (full$count <= countable) {
    runClingo(inst$lines, wantList, config$clingoTimeout)
  } else {
    list(done = FALSE, rank = NA)
  }
  if (cl$done) {
    refName <- paste(refName, if (wantList) "clingo-list" else "clingo-count")
    if (!identical(cl$rank, full$rank)) problem("rank %d, clingo %d", full$rank, cl$rank)
    if (cl$count != full$count) problem("count %.0f, clingo %.0f", full$count, cl$count)
    if (wantList) {
      if (cl$listedDistinct != cl$count) note("clingo printed %d distinct of %.0f optimal",
                                             cl$listedDistinct, cl$count)
      if (!identical(cl$covers, listed)) problem("listing differs from clingo")
    }
  } else if (length(comps) > 1L && length(comps) <= 60L && all(partCounts <= countable)) {
    # Too many covers for clingo to enumerate at once: part by part.
    pieces <- lapply(comps, function(cols) {
      sub <- Filter(function(l) l[1L] %in% cols, inst$lines)
      r <- bruteForce(list(p = inst$p, lines = sub))
      if (is.null(r)) r <- runClingo(sub, FALSE, config$clingoTimeout) else r$done <- TRUE
      r
    })
    if (all(vapply(pieces, function(x) isTRUE(x$done), logical(1)))) {
      refName <- paste(refName, "parts")
      pr <- sum(vapply(pieces, function(x) x$rank, numeric(1)))
      pc <- prod(vapply(pieces, function(x) x$count, numeric(1)))
      if (pr != full$rank) problem("rank %d, parts reference %.0f", full$rank, pr)
      if (!sameCount(pc, full$count)) problem("count %.17g, parts reference %.17g", full$count, pc)
      pcs <- vapply(pieces, function(x) x$count, numeric(1))
      if (!identical(pcs, partCounts)) problem("part counts differ from the parts reference")
    }
  } else if (!is.na(cl$rank) && cl$rank < full$rank) {
    # clingo stopped but had already found a smaller cover.
    problem("rank %d, clingo found a cover of rank %d before its time limit", full$rank, cl$rank)
  }
  if (!full$complete) {
    first <- lexFirst(inst, min(200, length(listed)))
    if (!is.null(first)) {
      refName <- paste(refName, "lex-first")
      if (!identical(first, utils::head(listed, length(first)))) {
        problem("first %d listed covers differ from the lexicographic walk", length(first))
      }
    }
  }
  if (refName == "") note("no reference finished")
  stats$reference <- trimws(refName)
  stats$listed <- wantList

  # Caps on the listing keep the count and list a prefix.
  ks <- unique(c(0, 1, if (length(listed) > 2L) sample.int(length(listed) - 1L, 2L)))
  for (k in ks) {
    capped <- solve(dense, k)
    if (capped$count != full$count || !identical(capped$rank, full$rank)) {
      problem("maxScenarios = %.0f: count %.0f rank %d", k, capped$count, capped$rank)
    }
    if (!identical(capped$scenarios, utils::head(listed, k))) {
      problem("maxScenarios = %.0f: listing is not the first %.0f", k, k)
    }
    if (!identical(capped$complete, k >= full$count)) {
      problem("maxScenarios = %.0f: complete flag wrong", k)
    }
    if (!identical(capped$parts, full$parts)) problem("maxScenarios = %.0f: parts differ", k)
  }

  # Input forms.
  if (thorough) {
    core <- resultCore(full)
    for (form in names(forms <- inputForms(inst, dense))) {
      other <- tryCatch(solve(forms[[form]], cap), error = function(e) e)
      if (inherits(other, "error")) {
        problem("%s input: error %s", form, conditionMessage(other))
      } else if (!identical(resultCore(other), core)) {
        problem("%s input: result differs from the dense input", form)
      }
    }
  }

  # Draws.
  seed <- sample.int(1e6, 1L)
  set.seed(seed)
  draws <- drawScenarios(full, n = 200)
  if (!identical(dim(draws), c(as.integer(full$rank), 200L))) {
    problem("draws have dimensions %s", paste(dim(draws), collapse = " x "))
  } else {
    ok <- vapply(seq_len(ncol(draws)), function(k) {
      s <- draws[, k]
      !is.unsorted(s, strictly = TRUE) && hitsEvery(s, cells)
    }, logical(1))
    if (!all(ok)) problem("%d draws are not minimum covers", sum(!ok))
    if (full$complete) {
      keys <- vapply(listed, paste, character(1), collapse = " ")
      drawn <- apply(draws, 2L, paste, collapse = " ")
      if (!all(drawn %in% keys)) problem("draws outside the listed covers")
    }
    if (thorough) {
      set.seed(seed)
      again <- drawScenarios(dense, n = 200)
      set.seed(seed)
      fromList <- drawScenarios(structure(inst$lines, p = NULL), n = 200,
                                weights = rep(1, inst$p))
      if (!identical(again, draws)) note("draws from the matrix differ from draws from the result")
      if (!identical(fromList, draws)) note("draws from the list differ from draws from the result")
    }
  }
  if (full$complete && full$count >= 2 && full$count <= 40) {
    n <- 100L * length(listed)
    if (!drawsFit(full, n, NULL)) problem("uniform draws fail the chi-squared test")
    if (!drawsFit(full, n, stats::rexp(inst$p) + 0.1)) {
      problem("weighted draws fail the chi-squared test")
    }
  }
  list(problems = problems, notes = notes, stats = stats)
}

# ---------------------------------------------------------------------------
# Shrinking a failing instance: drop lines, then columns, then single cells,
# while the first problem of the same kind persists.

problemKind <- function(p) sub("[0-9.e+]+.*$", "", p)

shrink <- function(inst) {
  first <- checkInstance(inst)$problems
  if (!length(first)) {
    cat("the instance passes every check\n")
    return(invisible(inst))
  }
  kind <- problemKind(first[1L])
  cat("shrinking on:", first[1L], "\n")
  fails <- function(candidate) {
    candidate$lines <- Filter(length, candidate$lines)
    if (!length(candidate$lines)) return(FALSE)
    out <- tryCatch(checkInstance(candidate, thorough = FALSE)$problems,
                    error = function(e) character())
    any(problemKind(out) == kind)
  }
  repeat {
    progress <- FALSE
    chunk <- max(1L, length(inst$lines) %/% 2L)
    while (chunk >= 1L) {
      i <- 1L
      while (i <= length(inst$lines)) {
        cand <- inst
        cand$lines <- inst$lines[-(i:min(length(inst$lines), i + chunk - 1L))]
        if (fails(cand)) {
          inst <- cand
          progress <- TRUE
        } else {
          i <- i + chunk
        }
      }
      chunk <- chunk %/% 2L
    }
    for (c in rev(sort(unique(unlist(inst$lines))))) {
      cand <- inst
      cand$lines <- Filter(length, lapply(inst$lines, function(l) l[l != c]))
      if (fails(cand)) {
        inst <- cand
        progress <- TRUE
      }
    }
    for (i in seq_along(inst$lines)) {
      for (c in inst$lines[[i]]) {
        if (i > length(inst$lines) || length(inst$lines[[i]]) < 2L) next
        cand <- inst
        cand$lines[[i]] <- setdiff(inst$lines[[i]], c)
        if (fails(cand)) {
          inst <- cand
          progress <- TRUE
        }
      }
    }
    # Renumber the used columns 1..u, if that keeps the failure.
    used <- sort(unique(unlist(inst$lines)))
    cand <- normalise(lapply(inst$lines, match, used), length(used))
    cand$family <- inst$family
    cand$seed <- inst$seed
    if (cand$p < inst$p && fails(cand)) {
      inst <- cand
      progress <- TRUE
    }
    if (!progress) break
  }
  cat(sprintf("smallest: p = %d, %d lines\n", inst$p, length(inst$lines)))
  for (l in inst$lines) cat("  ", paste(l, collapse = " "), "\n")
  print(checkInstance(inst, thorough = FALSE)$problems)
  invisible(inst)
}

# ---------------------------------------------------------------------------
# Driver.

worker <- function(id, deadline, names) {
  rows <- list()
  i <- 0L
  progress <- file.path(config$out, sprintf("worker-%d.csv", id))
  while (Sys.time() < deadline) {
    family <- names[(i + id) %% length(names) + 1L]
    seed <- (config$seed * 7919 + id * 1000003 + i * 101) %% 2147483647
    i <- i + 1L
    inst <- makeInstance(family, seed)
    out <- tryCatch(checkInstance(inst), error = function(e) {
      list(problems = paste("check error:", conditionMessage(e)), notes = character(),
           stats = list(family = family, seed = seed, lines = length(inst$lines), p = inst$p,
                        ones = sum(lengths(inst$lines)), rank = NA, count = NA,
                        engineSeconds = NA, reference = "", listed = FALSE))
    })
    if (length(out$problems)) {
      saveRDS(inst, file.path(config$out, sprintf("fail-%s-%.0f.rds", family, seed)))
    }
    row <- out$stats
    row$problems <- paste(out$problems, collapse = "; ")
    row$notes <- paste(out$notes, collapse = "; ")
    rows[[length(rows) + 1L]] <- as.data.frame(row, stringsAsFactors = FALSE)
    # Written as it goes, so that a worker that hangs leaves its rows.
    utils::write.table(rows[[length(rows)]], progress, sep = ",", append = i > 1L,
                       col.names = i == 1L, row.names = FALSE)
  }
  do.call(rbind, rows)
}

summarise <- function(all) {
  lines <- character()
  say <- function(...) lines <<- c(lines, sprintf(...))
  say("%-10s %6s %13s %13s %9s %8s %8s %9s %6s %6s", "family", "n", "lines", "columns",
      "rank", "max count", "listed", "no ref", "notes", "fail")
  for (f in unique(all$family)) {
    d <- all[all$family == f, ]
    say("%-10s %6d %6d-%-6d %6d-%-6d %4s-%-4s %8.3g %8d %9d %6d %6d", f, nrow(d), min(d$lines),
        max(d$lines), min(d$p), max(d$p), min(d$rank, na.rm = TRUE), max(d$rank, na.rm = TRUE),
        max(d$count, na.rm = TRUE), sum(d$listed), sum(d$reference == ""),
        sum(nzchar(d$notes)), sum(nzchar(d$problems)))
  }
  say("instances: %d, failing: %d, with notes: %d", nrow(all), sum(nzchar(all$problems)),
      sum(nzchar(all$notes)))
  refs <- table(all$reference)
  say("references: %s", paste(sprintf("%s=%d", names(refs), refs), collapse = ", "))
  for (k in which(nzchar(all$problems))) {
    say("FAIL %s seed %.0f: %s", all$family[k], all$seed[k], all$problems[k])
  }
  for (k in utils::head(which(nzchar(all$notes)), 50L)) {
    say("note %s seed %.0f: %s", all$family[k], all$seed[k], all$notes[k])
  }
  lines
}

main <- function() {
  dir.create(config$out, showWarnings = FALSE, recursive = TRUE)
  shrinkFile <- argValue("shrink", "")
  if (nzchar(shrinkFile)) {
    set.seed(config$seed)
    shrink(readRDS(shrinkFile))
    return(invisible())
  }
  replay <- argValue("replay", "")
  if (nzchar(replay)) {
    parts <- strsplit(replay, ":")[[1L]]
    inst <- makeInstance(parts[1L], as.numeric(parts[2L]))
    cat(sprintf("p = %d, %d lines\n", inst$p, length(inst$lines)))
    print(checkInstance(inst)[c("problems", "notes")])
    return(invisible())
  }
  names <- strsplit(argValue("families", paste(names(families), collapse = ",")), ",")[[1L]]
  deadline <- Sys.time() + config$budget
  jobs <- lapply(seq_len(config$jobs), function(id) {
    parallel::mcparallel(worker(id, deadline, names), name = id)
  })
  results <- parallel::mccollect(jobs)
  failed <- !vapply(results, is.data.frame, logical(1))
  if (any(failed)) stop("a worker failed: ", paste(results[failed], collapse = " "))
  all <- do.call(rbind, results)
  utils::write.csv(all, file.path(config$out, "instances.csv"), row.names = FALSE)
  text <- summarise(all)
  writeLines(text, file.path(config$out, "summary.txt"))
  writeLines(text)
}

main()
